// Fits a painted picture to its file's byte size by choosing how much grain it carries.
#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "tools/assetgen/png_file.h"

using painter = std::function<png_picture(double grain)>;

struct fitted_picture {
    png_picture picture;
    std::vector<std::uint8_t> bytes;
};

// The picture with the most grain (up to max_grain) that still fits `size` bytes, encoded to exactly that size.
fitted_picture fit_picture(const painter& paint, std::size_t size, double max_grain, const std::string& comment);
