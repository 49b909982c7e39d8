// Files built into the program, opened as "incbin::" + name.
#pragma once
#include <cstddef>
#include "platform/texts.h"

struct embedded_file {
    const unsigned char* data = nullptr;
    std::size_t size = 0;
};

// Records a file built into the program; registering a name twice changes nothing.
void register_embedded_file(const Text& name, const unsigned char* bytes, std::size_t size);
// Opens "incbin::" + name read-only (the scheme in any letter case, the name exact).
// Gives false when the url names no registered file.
bool open_embedded_file(const Text& url, embedded_file& file);
