// Pictures for rendering tests: the back buffer, checked-in golden PNGs, and PNG files
// made in memory for tests to register as embedded files.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/texts.h"

// Pixels 0xAARRGGBB, row by row.
struct pixel_picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;

    std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
    std::uint32_t& at(int x, int y) { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// Opens the 640 x 480 display (or keeps it), puts every drawing and image-loading setting
// back to its start (white, alpha 1, mask blending, no turn, scale 1, the whole display as
// viewport, black mask colour, centring off) and clears the back buffer. Gives false when no
// display opens.
bool open_test_display();

// A width x height picture filled with one colour.
pixel_picture filled_picture(int width, int height, std::uint32_t colour);
// The back buffer, whole or a region of it (clipped to the display).
pixel_picture back_buffer_picture();
pixel_picture back_buffer_region(int x, int y, int width, int height);

// Compares the picture with tests/golden/<name>.png, each colour channel allowed to
// differ by tolerance. On a mismatch the picture goes to <build dir>/golden-actual/<name>.png.
// With ORBANTH_UPDATE_GOLDEN=1 in the environment the picture becomes the golden instead.
::testing::AssertionResult matches_golden(const std::string& name, const pixel_picture& actual, int tolerance = 0);

// The picture as PNG bytes: RGBA when with_alpha, else RGB.
std::vector<unsigned char> encode_png(const pixel_picture& picture, bool with_alpha);
// Registers the picture as the embedded PNG file `name` (kept for the whole run).
void register_picture(const Text& name, const pixel_picture& picture, bool with_alpha);
// Registers any bytes as the embedded file `name` (kept for the whole run).
void register_bytes(const Text& name, std::vector<unsigned char> bytes);
