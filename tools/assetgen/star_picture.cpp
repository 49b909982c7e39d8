/*
 * Paints a square, repeating night sky: a nebula from two noise layers first, then many faint
 * stars and fewer, more varied ones added on top as light. The background has to come first,
 * because it is painted at full opacity and would cover stars already drawn. The finished canvas
 * is copied out as opaque RGBA.
 */
#include <algorithm>
#include <cmath>

#include "tools/assetgen/canvas.h"
#include "tools/assetgen/noise_field.h"
#include "tools/assetgen/pictures.h"
#include "tools/assetgen/random_source.h"
#include "tools/assetgen/shape_math.h"

namespace {
constexpr int tile = 256;

// Adds a star's light at every wrapped copy of its position, so the tile repeats seamlessly.
void add_star(canvas& c, double sx, double sy, double size, const colour& tint, double brightness)
{
    // Wide enough for the halo to fade: size 0.4 gives 4 pixels each way, size 1.5 gives 8.
    const int reach = static_cast<int>(std::ceil(size * 4.0 + 2.0));
    for (int oy = -reach; oy <= reach; ++oy) {
        for (int ox = -reach; ox <= reach; ++ox) {
            const int px = static_cast<int>(std::floor(sx)) + ox;
            const int py = static_cast<int>(std::floor(sy)) + oy;
            // Distances use the unwrapped pixel centre, so a star on the seam keeps its shape.
            const double dx = px + 0.5 - sx;
            const double dy = py + 0.5 - sy;
            const double r2 = dx * dx + dy * dy;
            // A tight core plus a halo three times as wide at 8 percent strength.
            double glow = std::exp(-r2 / (size * size)) + 0.08 * std::exp(-r2 / (9.0 * size * size));
            if (brightness > 0.8) {
                // The brightest stars get a faint cross of diffraction spikes.
                const double spikes = std::exp(-std::fabs(dx) * 2.5) * std::exp(-std::fabs(dy) / (size * 2.5))
                    + std::exp(-std::fabs(dy) * 2.5) * std::exp(-std::fabs(dx) / (size * 2.5));
                glow += 0.35 * spikes;
            }
            // The remainder of a negative number is negative in C++, so the tile size is added
            // before the second one: -3 becomes 253.
            c.add(((px % tile) + tile) % tile, ((py % tile) + tile) % tile, tint * (glow * brightness));
        }
    }
}

colour star_tint(random_source& random)
{
    // One draw picks the tint: warm below 0.15, blue from there to 0.4, otherwise nearly white.
    const double t = random.uniform();
    if (t < 0.15)
        return rgb(255, 210, 170);
    if (t < 0.4)
        return rgb(190, 215, 255);
    return rgb(245, 245, 255);
}
}

png_picture paint_stars(std::uint32_t seed, double grain)
{
    canvas c(tile, tile);
    const noise_field gas(seed, 4);
    const noise_field veil(seed + 1, 4);
    random_source random(seed);
    // Dust has its own source, so its per-pixel draws do not shift the stars.
    random_source dust(seed + 2);
    for_each_pixel(tile, tile, [&](int px, int py, double, double) {
        // u and v span 0 to 4 across the tile, the same 4 given to both noise fields; change them
        // together.
        const double u = px / 64.0;
        const double v = py / 64.0;
        // Clamping comes first because a negative base with a fractional power gives NaN. The
        // power darkens the middle: noise of 0 yields 0.5, then about 0.22.
        const double cloud = std::pow(clamp01(0.5 + 0.9 * gas.fractal(u, v, 6, 0.55)), 2.2);
        const double wisps = std::pow(clamp01(0.5 + 0.9 * veil.fractal(u, v, 5, 0.6)), 3.0);
        colour sky = rgb(2, 3, 8) + rgb(22, 12, 40) * cloud + rgb(8, 22, 40) * wisps;
        // Fine dust in the gas, so the nebula is not smooth plastic.
        sky = sky * (1.0 + 0.12 * dust.gaussian());
        c.paint(px, py, sky, 1.0);
    });
    // The faint, distant stars: the more of them, the deeper the sky looks.
    const int faint = 800 + static_cast<int>(grain * 150.0);
    for (int i = 0; i < faint; ++i) {
        const double brightness = random.uniform(0.04, 0.22);
        add_star(c, random.uniform(0.0, tile), random.uniform(0.0, tile), 0.4, star_tint(random), brightness);
    }
    for (int i = 0; i < 260; ++i) {
        // The fourth power keeps most stars small: a draw of 0.5 gives a size of about 0.47, and
        // the largest is 1.5.
        const double size = 0.4 + std::pow(random.uniform(), 4.0) * 1.1;
        const double brightness = std::pow(random.uniform(), 2.0) * 0.85 + 0.15;
        add_star(c, random.uniform(0.0, tile), random.uniform(0.0, tile), size, star_tint(random), brightness);
    }
    png_picture p;
    p.width = tile;
    p.height = tile;
    p.type = png_colour_type::rgba;
    for (const rgb8& px : c.to_rgb8({0, 0, 0})) {
        p.samples.insert(p.samples.end(), px.begin(), px.end());
        // Full alpha after each pixel's three colour bytes, as the rgba type expects.
        p.samples.push_back(255);
    }
    return p;
}
