#include "assets/embedded_assets.h"

// Replaced by the generated table once the asset files exist.
const embedded_asset embedded_assets[] = {{"", nullptr, 0}};
const std::size_t embedded_asset_count = 0;
