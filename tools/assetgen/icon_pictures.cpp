/*
 * Paints the bullet and the missile from formulas evaluated at each pixel's centre. The bullet
 * maps a heat value to colour with hard edges, whereas the missile layers shapes whose distance
 * functions give soft ones. Both then replace uncovered pixels with a mask colour and add grain,
 * which never turns a drawn pixel into that mask.
 */
#include <algorithm>
#include <cmath>

#include "tools/assetgen/canvas.h"
#include "tools/assetgen/grain.h"
#include "tools/assetgen/pictures.h"
#include "tools/assetgen/shape_math.h"

namespace {
constexpr int bullet_size = 32;
constexpr int missile_width = 64;
constexpr int missile_height = 32;

// Hot white at the heart, through yellow and orange to a dim red rim.
colour plasma(double heat)
{
    if (heat > 0.75)
        return mix(rgb(255, 236, 140), rgb(255, 255, 255), (heat - 0.75) / 0.25);
    if (heat > 0.45)
        return mix(rgb(255, 150, 30), rgb(255, 236, 140), (heat - 0.45) / 0.3);
    return mix(rgb(120, 20, 8), rgb(255, 150, 30), heat / 0.45);
}

// The bolt's heat: a bright head at the top and a tail that thins out downwards.
double bolt_heat(double x, double y)
{
    const double dx = x - 16.0;
    const double dy = y - 14.0;
    // y grows downwards, so the short reach applies above the head. Eight pixels below it the heat
    // is still 0.37, eight above it less than 0.01.
    const double reach = dy < 0 ? 3.6 : 8.0;
    return std::exp(-(dx * dx) / 3.2 - (dy * dy) / (reach * reach));
}

double missile_body(double x, double y)
{
    // The smaller of two distances joins the shapes, here a straight tube and a rounded nose.
    return std::min(sd_round_box(x, y, 31.0, 16.0, 20.0, 4.2, 2.0), sd_ellipse(x, y, 49.0, 16.0, 11.0, 4.2));
}

double missile_fins(double x, double y)
{
    const std::vector<point> top = {{10.0, 12.5}, {5.0, 5.0}, {9.0, 5.0}, {20.0, 12.5}};
    // The top fin mirrored at y = 16, with its points listed the other way round so that both
    // outlines wind in the same direction.
    const std::vector<point> bottom = {{10.0, 19.5}, {20.0, 19.5}, {9.0, 27.0}, {5.0, 27.0}};
    return std::min(sd_polygon(x, y, top), sd_polygon(x, y, bottom));
}

// A metal cylinder lit from above: brightness follows the height on the body only.
double cylinder_light(double y)
{
    // The clamp keeps the square root below from going negative outside the body. Light is 0.65 at
    // the top edge, peaks at 1.0 near y = 13.1, is 0.76 on the axis and 0 at the bottom.
    const double t = std::clamp((y - 16.0) / 4.4, -1.0, 1.0);
    const double normal_y = t;
    const double normal_z = std::sqrt(1.0 - t * t);
    return std::max(0.0, -0.65 * normal_y + 0.76 * normal_z);
}
}

png_picture paint_bullet(double grain)
{
    canvas c(bullet_size, bullet_size);
    for_each_pixel(bullet_size, bullet_size, [&](int px, int py, double, double) {
        const double heat = bolt_heat(px + 0.5, py + 0.5);
        if (heat < 0.06)
            return;
        // Few distinct heats keep the little picture small.
        const double stepped = std::floor(heat * 8.0) / 8.0;
        // Full coverage leaves no half-covered edge pixels, which would come out darkened towards
        // black against the magenta mask.
        c.paint(px, py, plasma(stepped), 1.0);
    });
    const rgb8 mask{248, 0, 248};
    std::vector<rgb8> pixels = c.to_rgb8(mask);
    add_grain(pixels, mask, grain, 0xB011);
    return rgb_picture(bullet_size, bullet_size, pixels);
}

png_picture paint_missile(double grain)
{
    canvas c(missile_width, missile_height);
    for_each_pixel(missile_width, missile_height, [&](int px, int py, double x, double y) {
        const double fin = missile_fins(x, y);
        // Fins go first, so the body painted next hides their inner edges at y = 12.5 and 19.5.
        // The limit of 0.5 lets coverage_of soften pixels just outside the outline.
        if (fin < 0.5)
            c.paint(px, py, rgb(150, 156, 168) * (0.55 + 0.5 * bevel_light(missile_fins, x, y, 1.2)), coverage_of(fin));
        const double body = missile_body(x, y);
        if (body < 0.5) {
            colour paint = rgb(236, 238, 242);
            if (x > 51.0)
                paint = rgb(225, 60, 40);
            else if (x > 17.0 && x < 20.0)
                paint = rgb(120, 126, 138);
            // The factor can reach 1.1, which takes the near-white paint slightly above 1; the
            // canvas clamps it on output.
            c.paint(px, py, paint * (0.3 + 0.8 * cylinder_light(y)), coverage_of(body));
        }
        const double nozzle = sd_round_box(x, y, 10.0, 16.0, 1.5, 3.0, 0.5);
        if (nozzle < 0.5)
            c.paint(px, py, rgb(90, 92, 100) * (0.4 + 0.7 * cylinder_light(y)), coverage_of(nozzle));
    });
    // Soft edges fade into black, so they blend with this background without a coloured fringe.
    const rgb8 black{0, 0, 0};
    std::vector<rgb8> pixels = c.to_rgb8(black);
    add_grain(pixels, black, grain, 0x3155);
    return rgb_picture(missile_width, missile_height, pixels);
}
