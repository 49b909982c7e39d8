// Reads every made file back with the same decoders the game uses, so a broken file never ships.
#pragma once
#include <string>

#include "tools/assetgen/asset_list.h"

// Empty when the file decodes; otherwise what is wrong with it.
std::string check_asset(const made_asset& asset);
