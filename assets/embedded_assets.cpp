#include "assets/embedded_assets.h"

// The byte arrays and the table rows are generated from the files in assets/ at build time.
namespace {
#include "embedded_arrays.inc"
}

const embedded_asset embedded_assets[] = {
#include "embedded_table.inc"
};

const std::size_t embedded_asset_count = sizeof embedded_assets / sizeof embedded_assets[0];
