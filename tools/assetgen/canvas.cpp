/*
 * Blends painted shapes and added light into one colour and one coverage value per pixel, then
 * turns the result into bytes. Drawing order matters, since paint covers what earlier calls left
 * while add only brightens it. Coverage alone decides in to_rgb8 whether a pixel counts as drawn,
 * so a covered black pixel stays black instead of taking the background colour.
 */
#include "tools/assetgen/canvas.h"

#include <algorithm>
#include <cmath>

colour operator*(const colour& c, double k)
{
    return {c.r * k, c.g * k, c.b * k};
}

colour operator+(const colour& a, const colour& b)
{
    return {a.r + b.r, a.g + b.g, a.b + b.b};
}

colour mix(const colour& a, const colour& b, double t)
{
    return a * (1.0 - t) + b * t;
}

colour rgb(int r, int g, int b)
{
    return {r / 255.0, g / 255.0, b / 255.0};
}

canvas::canvas(int width, int height)
    : w(width), h(height), pixels(static_cast<std::size_t>(width * height)), cover(static_cast<std::size_t>(width * height), 0.0)
{
}

void canvas::paint(int x, int y, const colour& c, double coverage)
{
    if (x < 0 || y < 0 || x >= w || y >= h || coverage <= 0.0)
        return;
    coverage = std::min(coverage, 1.0);
    const std::size_t i = static_cast<std::size_t>(y * w + x);
    pixels[i] = pixels[i] * (1.0 - coverage) + c * coverage;
    // Coverage builds up without passing 1: two strokes of 0.5 give 0.5, then 0.75.
    cover[i] = cover[i] * (1.0 - coverage) + coverage;
}

void canvas::add(int x, int y, const colour& c)
{
    if (x < 0 || y < 0 || x >= w || y >= h)
        return;
    const std::size_t i = static_cast<std::size_t>(y * w + x);
    pixels[i] = pixels[i] + c;
    const double strength = std::max({c.r, c.g, c.b});
    cover[i] = std::min(1.0, cover[i] + strength);
}

namespace {
std::uint8_t to_byte(double v)
{
    // Added light can push a channel above 1, so 1.2 becomes 306 and must be clamped to 255 before
    // the cast, which would wrap it.
    return static_cast<std::uint8_t>(std::clamp(std::lround(v * 255.0), 0l, 255l));
}
}

std::vector<rgb8> canvas::to_rgb8(const rgb8& background) const
{
    std::vector<rgb8> out(pixels.size());
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        if (cover[i] < 0.5 / 255.0) {
            out[i] = background;
            continue;
        }
        out[i] = {to_byte(pixels[i].r), to_byte(pixels[i].g), to_byte(pixels[i].b)};
    }
    return out;
}

void for_each_pixel(int w, int h, const std::function<void(int px, int py, double x, double y)>& paint)
{
    for (int py = 0; py < h; ++py)
        for (int px = 0; px < w; ++px)
            paint(px, py, px + 0.5, py + 0.5);
}
