/*
 * Paints smoke, explosions and fire from one recipe: puff_density gives a round falloff with a
 * noisy edge, and each painter turns that density into brightness or heat. Smoke and explosions go
 * through a canvas and finish, which adds the grain, while fire writes palette indices directly
 * and puts its grain into the heat. All randomness comes from generators built from the seed
 * argument, so the same arguments repeat the same picture as long as the order of the draws is
 * kept.
 */
#include <algorithm>
#include <cmath>

#include "tools/assetgen/canvas.h"
#include "tools/assetgen/grain.h"
#include "tools/assetgen/noise_field.h"
#include "tools/assetgen/pictures.h"
#include "tools/assetgen/random_source.h"
#include "tools/assetgen/shape_math.h"

namespace {
constexpr int particle_size = 128;
constexpr int fire_size = 64;

// Black through deep red, orange and yellow to white: the colours of burning gas.
colour fire_colour(double heat)
{
    heat = clamp01(heat);
    // Each quarter of the range starts with the colour the previous one ended on, so no step
    // shows. A heat of 0.375 lies halfway between deep red and orange.
    if (heat < 0.25)
        return mix(rgb(0, 0, 0), rgb(120, 16, 4), heat / 0.25);
    if (heat < 0.5)
        return mix(rgb(120, 16, 4), rgb(235, 90, 10), (heat - 0.25) / 0.25);
    if (heat < 0.75)
        return mix(rgb(235, 90, 10), rgb(255, 200, 60), (heat - 0.5) / 0.25);
    return mix(rgb(255, 200, 60), rgb(255, 255, 235), (heat - 0.75) / 0.25);
}

// A billowing ball: 1 and more in the middle, 0 and less outside its ragged edge.
double puff_density(const noise_field& n, double x, double y, double centre, double radius, double raggedness, int octaves)
{
    const double dx = x - centre;
    const double dy = y - centre;
    const double r = std::hypot(dx, dy) / radius;
    // Turbulence gives sharp creases for many octaves; the softer fractal is shifted by 0.35 so
    // that the subtraction below centres it on zero. With radius 56 and raggedness 0.9, a point 28
    // pixels out with fractal 0.2 gets billow 0.45 and falloff 1 - 0.5 - 0.09 = 0.41.
    const double billow = octaves > 3 ? n.turbulence(x / 22.0, y / 22.0, octaves, 0.55)
                                      : 0.35 + 0.5 * n.fractal(x / 30.0, y / 30.0, octaves, 0.45);
    const double falloff = 1.0 - r - raggedness * (billow - 0.35);
    return falloff;
}

std::vector<rgb8> finish(canvas& c, double grain, std::uint64_t seed)
{
    // Black is also the background here, so add_grain leaves undrawn pixels at exactly zero.
    const rgb8 black{0, 0, 0};
    std::vector<rgb8> pixels = c.to_rgb8(black);
    add_grain(pixels, black, grain, seed);
    return pixels;
}
}

png_picture paint_smoke(std::uint32_t seed, double grain)
{
    const noise_field n(seed, 1 << 20);
    canvas c(particle_size, particle_size);
    for_each_pixel(particle_size, particle_size, [&](int px, int py, double x, double y) {
        const double density = smoothstep(0.0, 0.85, puff_density(n, x, y, 64.0, 56.0, 0.9, 3));
        if (density <= 0.0)
            return;
        // Light falls from the top left: shade is 1.0 in that corner and 0.775 at the centre.
        const double shade = 0.55 + 0.45 * clamp01(0.5 + (64.0 - x + 64.0 - y) / 140.0);
        // Density goes into the brightness, not the coverage, so thin smoke is simply darker.
        c.paint(px, py, rgb(222, 220, 216) * (density * shade), 1.0);
    });
    return rgb_picture(particle_size, particle_size, finish(c, grain, seed));
}

png_picture paint_explosion(std::uint32_t seed, int variant, double grain)
{
    const noise_field n(seed, 1 << 20);
    const noise_field flicker(seed + 9, 1 << 20);
    random_source random(seed);
    canvas c(particle_size, particle_size);
    const double radius = variant == 0 ? 54.0 : 58.0;
    for_each_pixel(particle_size, particle_size, [&](int px, int py, double x, double y) {
        const double dx = x - 64.0;
        const double dy = y - 64.0;
        // The gain of 1.6 saturates the inner part of the ball and leaves a gradient only near the
        // rim.
        double density = clamp01(1.6 * puff_density(n, x, y, 64.0, radius, 1.2, 5));
        if (variant == 1) {
            // Tongues of flame bursting outwards.
            const double a = std::atan2(dy, dx);
            // Sampling the noise along a circle instead of by the angle itself avoids a seam where
            // atan2 jumps from pi to -pi. For radius 58 a flame then reaches between 31.9 pixels
            // at rays 0 and 84.1 at rays 1, before the border fade cuts it.
            const double rays = std::pow(std::fabs(flicker.fractal(std::cos(a) * 3.0 + 5.0, std::sin(a) * 3.0 + 5.0, 3)), 0.7);
            density = std::max(density, clamp01(1.0 - std::hypot(dx, dy) / (radius * (0.55 + 0.9 * rays))) * 0.8);
        }
        // Nothing reaches the picture's border, so no particle shows a square edge.
        const double border = std::min({x, y, particle_size - x, particle_size - y});
        density *= smoothstep(0.0, 10.0, border);
        if (density <= 0.0)
            return;
        const double core = std::exp(-(dx * dx + dy * dy) / (radius * radius * 0.12));
        // At the centre, density 1 with no flicker gives 0.55 + 0.55 = 1.1, which fire_colour
        // clamps to white.
        const double heat = density * (0.55 + 0.2 * flicker.fractal(x / 9.0, y / 9.0, 4)) + 0.55 * core;
        c.paint(px, py, fire_colour(heat), 1.0);
    });
    // Sparks flung out of the blast.
    const int sparks = variant == 0 ? 24 : 40;
    // Sparks must come after the flames, whose full coverage would erase them. Each takes its
    // angle, distance and size from the generator in this order; another order gives a different
    // picture.
    for (int i = 0; i < sparks; ++i) {
        const double a = random.uniform(0.0, 6.2831853);
        const double d = random.uniform(radius * 0.5, radius * 1.05);
        const double sx = 64.0 + std::cos(a) * d;
        const double sy = 64.0 + std::sin(a) * d;
        const double s = random.uniform(0.6, 1.3);
        for (int oy = -3; oy <= 3; ++oy) {
            for (int ox = -3; ox <= 3; ++ox) {
                // The farthest spark lies 58 * 1.05 = 60.9 pixels from the centre, so its 7 x 7
                // patch still fits into the 128-pixel picture.
                const int px = static_cast<int>(sx) + ox;
                const int py = static_cast<int>(sy) + oy;
                const double r2 = std::pow(px + 0.5 - sx, 2) + std::pow(py + 0.5 - sy, 2);
                c.add(px, py, rgb(255, 200, 110) * std::exp(-r2 / (s * s)));
            }
        }
    }
    return rgb_picture(particle_size, particle_size, finish(c, grain, seed));
}

png_picture paint_fire(std::uint32_t seed, double grain)
{
    const noise_field n(seed, 1 << 20);
    random_source jitter(seed + 3);
    png_picture p;
    p.width = fire_size;
    p.height = fire_size;
    p.type = png_colour_type::palette;
    for (int i = 0; i < 256; ++i) {
        // The index is the heat itself: entry 0 is black and entry 255 nearly white.
        const colour c = fire_colour(i / 255.0);
        p.palette.push_back({static_cast<std::uint8_t>(std::lround(c.r * 255)), static_cast<std::uint8_t>(std::lround(c.g * 255)),
                             static_cast<std::uint8_t>(std::lround(c.b * 255))});
    }
    for_each_pixel(fire_size, fire_size, [&](int, int, double x, double y) {
        // Doubled coordinates fit the same 128-unit ball into 64 pixels.
        const double density = clamp01(1.6 * puff_density(n, x * 2.0, y * 2.0, 64.0, 54.0, 1.1, 3));
        const double core = std::exp(-(std::pow(x - 32.0, 2) + std::pow(y - 32.0, 2)) / 120.0);
        double heat = density > 0.0 ? density * 0.7 + 0.45 * core : 0.0;
        // Cold pixels get no jitter and stay at index 0. A grain of 2 shifts the heat by a
        // deviation of 0.02, about five palette entries.
        if (heat > 0.0)
            heat += grain * 0.01 * jitter.gaussian();
        p.samples.push_back(static_cast<std::uint8_t>(std::clamp(std::lround(clamp01(heat) * 255.0), 0l, 255l)));
    });
    return p;
}
