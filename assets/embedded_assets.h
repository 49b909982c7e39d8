// The game's embedded files, in the order main registers them.
#pragma once
#include <cstddef>

struct embedded_asset {
    const char* name;
    const unsigned char* data;
    std::size_t size;
};

extern const embedded_asset embedded_assets[];
extern const std::size_t embedded_asset_count;

// Registers every embedded file under its name, in the table's order.
void register_embedded_assets();
