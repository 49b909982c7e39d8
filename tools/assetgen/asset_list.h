// The game's 21 embedded files, in the order the game registers them, made from one seed.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/assetgen/png_file.h"

// How the game draws a picture, so the contact sheet can show it the same way.
enum class sheet_look { masked, additive, opaque };

struct made_asset {
    std::string name;
    std::vector<std::uint8_t> bytes;
    std::optional<png_picture> picture;
    sheet_look look = sheet_look::opaque;
    rgb8 mask{0, 0, 0};
};

// Makes every file from `seed`.
std::vector<made_asset> make_assets(std::uint64_t seed);
