// PNG writing with a chosen total file size.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/assetgen/canvas.h"

enum class png_colour_type : std::uint8_t { rgb = 2, palette = 3, rgba = 6 };

struct png_picture {
    int width = 0;
    int height = 0;
    png_colour_type type = png_colour_type::rgb;
    std::vector<std::uint8_t> samples;  // rows top to bottom, 8 bits per sample
    std::vector<rgb8> palette;          // palette pictures only
};

// An RGB picture from painted pixels.
png_picture rgb_picture(int width, int height, const std::vector<rgb8>& pixels);

// Encodes the picture as a PNG of exactly `size` bytes: the compression settings that come
// closest below the size are taken and the rest is filled by a text chunk holding `comment`.
// Throws std::runtime_error when even the best compression does not fit.
std::vector<std::uint8_t> encode_png_exact(const png_picture& picture, std::size_t size, const std::string& comment);

// Encodes the picture as small as the usual settings make it.
std::vector<std::uint8_t> encode_png(const png_picture& picture);
