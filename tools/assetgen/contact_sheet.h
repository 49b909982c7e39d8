// A review sheet of every picture, shown as the game draws it over the star field.
#pragma once
#include "tools/assetgen/asset_list.h"
#include "tools/assetgen/png_file.h"

png_picture make_contact_sheet(const std::vector<made_asset>& assets);
