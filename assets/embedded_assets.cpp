#include "assets/embedded_assets.h"

#include "platform/embedded.h"
#include "platform/texts.h"

// The byte arrays and the table rows are generated from the files in assets/ at build time.
namespace {
#include "embedded_arrays.inc"
}

const embedded_asset embedded_assets[] = {
#include "embedded_table.inc"
};

const std::size_t embedded_asset_count = sizeof embedded_assets / sizeof embedded_assets[0];

void register_embedded_assets() {
    for (const auto& asset : embedded_assets) register_embedded_file(utf8_to_text(asset.name), asset.data, asset.size);
}
