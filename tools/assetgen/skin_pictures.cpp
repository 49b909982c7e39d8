/*
 * Paints the GUI skin: framed panel, buttons, arrow knobs and paper. Each painter fills a canvas
 * through for_each_pixel, taking edges from distance functions and relief from bevel_light, and
 * then passes it to finish for conversion and grain. The panel frame and the knobs share the steel
 * shading, while buttons have their own face colours. Within a pixel the order matters, as later
 * colours are mixed or painted over earlier ones.
 */
#include <algorithm>
#include <cmath>

#include "tools/assetgen/canvas.h"
#include "tools/assetgen/grain.h"
#include "tools/assetgen/noise_field.h"
#include "tools/assetgen/pictures.h"
#include "tools/assetgen/shape_math.h"

namespace {
constexpr int panel_size = 102;
constexpr int button_width = 126;
constexpr int button_height = 30;
constexpr int arrow_size = 58;

const rgb8 black{0, 0, 0};

// Brushed steel: light grey with faint horizontal streaks.
colour steel(double x, double y, double light)
{
    // The inner sine bends the streaks slightly along x, so that they do not look ruled; they
    // change the shade by at most 0.04.
    const double streak = 0.04 * std::sin(y * 2.1 + std::sin(x * 0.05) * 3.0);
    const double shade = 0.45 + 0.65 * std::max(0.0, light) + streak;
    const double shine = std::pow(std::max(0.0, light), 18.0) * 0.4;
    return rgb(170, 178, 192) * shade + colour{shine, shine, shine};
}

// Grain goes on after the conversion to 8 bits, with the same black given to both steps as the
// background. Callers pass their own seeds to keep the pictures' grain apart.
std::vector<rgb8> finish(const canvas& c, double grain, std::uint64_t seed)
{
    std::vector<rgb8> pixels = c.to_rgb8(black);
    add_grain(pixels, black, grain, seed);
    return pixels;
}
}

png_picture paint_window(double grain)
{
    canvas c(panel_size, panel_size);
    // The outer box reaches from 0.5 to 101.5 and the inner one from 5.5 to 96.5, which leaves a
    // steel frame 5 pixels wide.
    auto outer = [](double x, double y) { return sd_round_box(x, y, 51.0, 51.0, 50.5, 50.5, 7.0); };
    auto inner = [](double x, double y) { return sd_round_box(x, y, 51.0, 51.0, 45.5, 45.5, 4.0); };
    for_each_pixel(panel_size, panel_size, [&](int px, int py, double x, double y) {
        const double d = outer(x, y);
        if (d > 0.5)
            return;
        colour col = steel(x, y, bevel_light(outer, x, y, 3.0, 1.2));
        const double inside = inner(x, y);
        if (inside < 0.5) {
            // The recessed panel: the frame's lip casts a shadow over its upper left.
            const double depth = clamp01(-inside / 5.0);
            // The shadow fades over 5 pixels inwards and along the diagonal: full while x + y is
            // up to 60, gone from 120. At the left edge near x = 6, y = 51 the depth is 0.1 and
            // the panel drops to about 0.6 of its colour.
            const double shadow = 1.0 - 0.45 * (1.0 - depth) * clamp01((102.0 - x - y) / 60.0 + 0.3);
            const colour panel = mix(rgb(52, 66, 96), rgb(30, 38, 60), y / 102.0) * shadow;
            col = mix(col, panel, coverage_of(inside));
            // A dark seam just around the inner edge separates the panel from the frame.
            if (inside > -1.0 && inside < 0.5)
                col = col * 0.6;
        }
        c.paint(px, py, col, coverage_of(d));
    });
    return rgb_picture(panel_size, panel_size, finish(c, grain, 0x3140));
}

// The face of a button from top (0) to bottom (1): a raised one has a glossy upper half,
// a pressed one is darker, shaded from its sunken upper rim.
colour button_face(bool pressed, double t)
{
    // The gradient ends at 60% of the height, and the rest of the face keeps the lighter colour.
    if (pressed)
        return mix(rgb(136, 150, 178), rgb(200, 210, 230), smoothstep(0.0, 0.6, t));
    // The halves do not meet in colour: the step from 214 to 194 in red at the middle is the edge
    // of the gloss.
    if (t < 0.5)
        return mix(rgb(246, 248, 252), rgb(214, 220, 232), t / 0.5);
    return mix(rgb(194, 202, 218), rgb(168, 178, 200), (t - 0.5) / 0.5);
}

png_picture paint_button(bool pressed, double grain)
{
    canvas c(button_width, button_height);
    auto face = [](double x, double y) { return sd_round_box(x, y, 63.0, 15.0, 61.5, 13.5, 4.0); };
    for_each_pixel(button_width, button_height, [&](int px, int py, double x, double y) {
        // The dark surround is painted over the whole rectangle before the early return, so the
        // corners outside the rounded face are opaque too.
        c.paint(px, py, rgb(46, 52, 68), 1.0);
        const double d = face(x, y);
        if (d > 0.5)
            return;
        // A raised face catches the light on its upper left rim; a pressed one is sunk and
        // catches it on the lower right.
        double light = bevel_light(face, x, y, 2.5, 1.3);
        // Mirrors the light about the value of a flat surface, about 0.66: a rim at 0.9 drops to
        // 0.42, while the flat middle stays as it was.
        if (pressed)
            light = 2.0 * light_direction().z - light;
        const colour base = button_face(pressed, y / button_height);
        // Dividing by the flat value makes a level face exactly 1, so it shows the colours of
        // button_face unchanged; only the rim is lightened or darkened, within 0.3 to 1.25.
        const double shade = std::clamp(0.25 + 0.75 * light / light_direction().z, 0.3, 1.25);
        c.paint(px, py, base * shade, coverage_of(d));
    });
    return rgb_picture(button_width, button_height, finish(c, grain, pressed ? 0xB2 : 0xB1));
}

png_picture paint_arrow(bool up, double grain)
{
    canvas c(arrow_size, arrow_size);
    auto knob = [](double x, double y) { return sd_circle(x, y, 29.0, 29.0, 27.5); };
    auto arrow = [up](double x, double y) {
        // The down arrow is the up arrow mirrored about the middle, y = 29. Flipping inside the
        // distance function leaves the slopes in picture coordinates, so both arrows are lit from
        // the upper left.
        const double ty = up ? y : 58.0 - y;
        return sd_polygon(x, ty, {{29.0, 14.0}, {43.0, 33.0}, {34.0, 33.0}, {34.0, 44.0}, {24.0, 44.0}, {24.0, 33.0}, {15.0, 33.0}});
    };
    for_each_pixel(arrow_size, arrow_size, [&](int px, int py, double x, double y) {
        const double d = knob(x, y);
        if (d > 0.5)
            return;
        colour col = steel(x, y, bevel_light(knob, x, y, 5.0, 1.0));
        const double a = arrow(x, y);
        if (a < 0.5) {
            // The 0.4 keeps the arrow's shaded rim blue instead of letting it fall to black.
            const colour mark = rgb(60, 140, 235) * (0.4 + 0.8 * clamp01(bevel_light(arrow, x, y, 2.5, 1.2)));
            col = mix(col, mark, coverage_of(a));
        }
        c.paint(px, py, col, coverage_of(d));
    });
    return rgb_picture(arrow_size, arrow_size, finish(c, grain, up ? 0xA1 : 0xA2));
}

png_picture paint_paper(std::uint32_t seed, double grain)
{
    const noise_field fibres(seed, 1 << 20);
    const noise_field blotches(seed + 1, 1 << 20);
    canvas c(panel_size, panel_size);
    for_each_pixel(panel_size, panel_size, [&](int px, int py, double x, double y) {
        // Dividing x by 40 but y by 8 stretches the noise five times along x, which gives
        // lengthwise fibres; the blotches use one scale for both.
        const double fibre = fibres.fractal(x / 40.0, y / 8.0, 2, 0.5);
        const double blotch = blotches.fractal(x / 30.0, y / 30.0, 2, 0.5);
        const double edge = std::min({x, y, panel_size - x, panel_size - y});
        // The paper darkens towards its nearest border: 0.75 at the very edge, rising smoothly to
        // 1 at 14 pixels in.
        const double age = 1.0 - 0.25 * (1.0 - smoothstep(0.0, 14.0, edge));
        // Shades in small even steps, as a cheap print of a paper scan would have them.
        const double shade = std::round((0.92 + 0.03 * fibre + 0.05 * blotch) * age * 80.0) / 80.0;
        const colour col = rgb(232, 218, 182) * shade;
        c.paint(px, py, col, 1.0);
    });
    return rgb_picture(panel_size, panel_size, finish(c, grain, seed));
}
