/*
 * Lays the pictures out in a grid of cells over a tiled star field, then repeats a few of them
 * enlarged in a strip beneath. Everything is drawn into one floating-point sheet. The background
 * goes first, because additive pictures brighten what is already there and masked ones let it show
 * through. place reads its source pixels through sample, which also tells it which ones to skip,
 * and the finished sheet becomes bytes at the end.
 */
#include "tools/assetgen/contact_sheet.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr int cell = 160;
constexpr int columns = 5;

struct sheet {
    int width;
    int height;
    std::vector<double> pixels;  // RGB in [0, 1]

    double* at(int x, int y) { return pixels.data() + 3 * static_cast<std::size_t>(y * width + x); }
};

// The source pixel as RGB and whether the game would draw it.
bool sample(const made_asset& a, int x, int y, double rgb_out[3])
{
    const png_picture& p = *a.picture;
    // A palette picture holds one index per pixel, and its mask is not compared: every pixel
    // counts as drawn.
    if (p.type == png_colour_type::palette) {
        const rgb8& c = p.palette[p.samples[static_cast<std::size_t>(y * p.width + x)]];
        for (int k = 0; k < 3; ++k)
            rgb_out[k] = c[static_cast<std::size_t>(k)] / 255.0;
        return true;
    }
    const int channels = p.type == png_colour_type::rgba ? 4 : 3;
    const std::uint8_t* s = p.samples.data() + static_cast<std::size_t>((y * p.width + x) * channels);
    for (int k = 0; k < 3; ++k)
        rgb_out[k] = s[k] / 255.0;
    // The mask must match in all three colour channels, and alpha plays no part. With a black mask
    // an additive picture skips only pixels that would add no light anyway.
    return a.look == sheet_look::opaque || !(s[0] == a.mask[0] && s[1] == a.mask[1] && s[2] == a.mask[2]);
}

// Draws the picture with its top-left at (x0, y0), scaled by `scale` (nearest pixel), as the game would.
void place(sheet& out, const made_asset& a, int x0, int y0, double scale)
{
    const png_picture& p = *a.picture;
    const int w = static_cast<int>(p.width * scale);
    const int h = static_cast<int>(p.height * scale);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // At scale 0.5 output column 3 reads source column 6, and at 4.0 column 7 reads column
            // 1. The min keeps rounding from stepping past the last column.
            const int sx = std::min(p.width - 1, static_cast<int>(x / scale));
            const int sy = std::min(p.height - 1, static_cast<int>(y / scale));
            double c[3];
            // Only the right and bottom edges are clipped, so x0 and y0 must not be negative.
            if (!sample(a, sx, sy, c) || x0 + x >= out.width || y0 + y >= out.height)
                continue;
            double* d = out.at(x0 + x, y0 + y);
            for (int k = 0; k < 3; ++k)
                d[k] = a.look == sheet_look::additive ? std::min(1.0, d[k] + c[k]) : c[k];
        }
    }
}

void tile_background(sheet& out, const made_asset& stars)
{
    const png_picture& p = *stars.picture;
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) {
            double c[3];
            sample(stars, x % p.width, y % p.height, c);
            std::copy(c, c + 3, out.at(x, y));
        }
}
}

png_picture make_contact_sheet(const std::vector<made_asset>& assets)
{
    std::vector<const made_asset*> pictures;
    // One asset must be named stars.png and hold a picture, because this pointer is dereferenced
    // for the background.
    const made_asset* stars = nullptr;
    for (const made_asset& a : assets) {
        if (!a.picture)
            continue;
        pictures.push_back(&a);
        if (a.name == "stars.png")
            stars = &a;
    }
    // Rounds up, so 11 pictures take 3 rows.
    const int rows = static_cast<int>((pictures.size() + columns - 1) / columns);
    // Below the grid: the ship, bullet and missile magnified, and the ship at the size the game draws it.
    sheet out{cell * columns, cell * rows + 3 * cell, {}};
    out.pixels.assign(static_cast<std::size_t>(out.width * out.height * 3), 0.0);
    tile_background(out, *stars);
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        const made_asset& a = *pictures[i];
        const int cx = static_cast<int>(i % columns) * cell;
        const int cy = static_cast<int>(i / columns) * cell;
        // A picture wider than a cell is halved, then centred: 256 pixels become 128 and leave 16
        // on either side.
        const double scale = a.picture->width > cell ? 0.5 : 1.0;
        place(out, a, cx + (cell - static_cast<int>(a.picture->width * scale)) / 2,
              cy + (cell - static_cast<int>(a.picture->height * scale)) / 2, scale);
    }
    const int zoom_y = cell * rows + 8;
    for (const made_asset& a : assets) {
        if (a.name == "ship2.png") {
            place(out, a, 8, zoom_y, 4.0);
            place(out, a, 280, zoom_y + 20, 0.5);
        } else if (a.name == "bullet.png") {
            // Six times enlarged, the 32-pixel bullet ends at x = 512, just short of the missile
            // at 520.
            place(out, a, 320, zoom_y, 6.0);
        } else if (a.name == "missile.png") {
            place(out, a, 520, zoom_y, 4.0);
        }
    }
    png_picture p;
    p.width = out.width;
    p.height = out.height;
    p.type = png_colour_type::rgb;
    for (double v : out.pixels)
        p.samples.push_back(static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255.0)));
    return p;
}
