/*
 * Paints the fighter pixel by pixel from distance functions: a part's function gives its coverage
 * and, through bevel_light, its shading as well. paint_ship lays the parts over one another from
 * back to front, so the order of its calls decides what hides what. The two sides come either from
 * flipped outlines or from folding x about axis. The outlines are built at start-up in the order
 * written, so a derived one must stay below its source.
 */
#include <cmath>
#include <functional>

#include "tools/assetgen/canvas.h"
#include "tools/assetgen/grain.h"
#include "tools/assetgen/pictures.h"
#include "tools/assetgen/shape_math.h"

namespace {
constexpr int ship_width = 64;
constexpr int ship_height = 65;
constexpr double axis = 32.0;

using distance_fn = std::function<double(double, double)>;

const std::vector<point> fuselage = mirrored(
    {{32.0, 1.0}, {33.6, 5.0}, {35.0, 12.0}, {36.2, 22.0}, {37.0, 34.0}, {37.4, 46.0}, {36.8, 55.0}, {35.4, 59.5}}, axis);
const std::vector<point> right_wing = {{36.0, 25.0}, {46.0, 35.0}, {56.0, 44.0}, {59.0, 47.5}, {59.0, 53.0},
                                       {54.0, 54.0}, {44.0, 52.0}, {36.0, 50.0}};
const std::vector<point> left_wing = flipped(right_wing, axis);
const std::vector<point> right_fin = {{36.0, 46.0}, {42.5, 54.0}, {43.5, 60.5}, {41.0, 61.5}, {36.0, 58.5}};
const std::vector<point> left_fin = flipped(right_fin, axis);

double union_of(double a, double b)
{
    // The smaller distance belongs to the nearer shape, so the minimum describes both shapes as
    // one.
    return std::min(a, b);
}

double wings(double x, double y)
{
    return union_of(sd_polygon(x, y, right_wing), sd_polygon(x, y, left_wing));
}

double fins(double x, double y)
{
    return union_of(sd_polygon(x, y, right_fin), sd_polygon(x, y, left_fin));
}

double gun_pods(double x, double y)
{
    // Folds the left half onto the right, so one box serves both sides: x = 7.2 and x = 56.8 both
    // give u = 56.8.
    const double u = axis + std::fabs(x - axis);
    return sd_round_box(u, y, 56.8, 42.5, 2.2, 10.0, 1.8);
}

double hull(double x, double y)
{
    return sd_polygon(x, y, fuselage);
}

// The dark radar nose, a separate piece at the front of the hull.
double nose_cone(double x, double y)
{
    // The maximum keeps only what lies inside both: the part of the hull above y = 8. panel_lines
    // has a line at the same height, which marks the joint.
    return std::max(hull(x, y), y - 8.0);
}

double canopy(double x, double y)
{
    return sd_ellipse(x, y, axis, 20.5, 2.6, 7.0);
}

double nozzles(double x, double y)
{
    const double u = axis + std::fabs(x - axis);
    return sd_round_box(u, y, 34.4, 60.0, 1.9, 2.4, 0.8);
}

// Dark openings: the air intakes beside the cockpit and the gun muzzles ahead of the pods.
double openings(double x, double y)
{
    const double u = axis + std::fabs(x - axis);
    return std::min(sd_round_box(u, y, 37.6, 29.0, 0.9, 3.2, 0.5), sd_round_box(u, y, 56.8, 31.0, 0.9, 2.6, 0.3));
}

// Thin recessed panel lines that break the metal into plates.
double panel_lines(double x, double y)
{
    const double u = axis + std::fabs(x - axis);
    double d = std::fabs(y - 31.0);
    d = std::min(d, std::fabs(y - 45.0));
    d = std::min(d, std::fabs(y - 8.0));
    // The centre line runs only between the canopy, which ends at y = 27.5, and the nozzles, which
    // begin at 57.6.
    if (y > 29.0 && y < 56.0)
        d = std::min(d, std::fabs(x - axis));
    d = std::min(d, sd_segment(u, y, {38.5, 33.0}, {52.0, 45.5}));
    d = std::min(d, sd_segment(u, y, {44.0, 40.0}, {44.0, 51.5}));
    return d;
}

// A coloured chevron on each wing: the ship's markings.
double marking(double x, double y)
{
    const double u = axis + std::fabs(x - axis);
    // Taking 1.5 off the distance to a line turns it into a band 3 pixels wide with round ends.
    return std::fabs(sd_segment(u, y, {46.5, 41.5}, {54.5, 49.0})) - 1.5;
}

colour metal(const colour& base, double light)
{
    // The 0.35 keeps sides turned from the light visible. The high power limits the shine to
    // surfaces facing it almost squarely: at a light of 0.66 it is practically 0, at 1 it adds
    // 0.55.
    const double shade = 0.35 + 0.75 * std::max(0.0, light);
    const double shine = std::pow(std::max(0.0, light), 24.0) * 0.55;
    return base * shade + colour{shine, shine, shine};
}

// Lays one part over the pixel, using the same distance function for its edge and its relief. A
// bevel close to the part's half width makes it look round, as the hull's 5.0 does against a half
// width of at most 5.4; a small one leaves a flat top with a narrow rim.
void paint_part(canvas& c, const distance_fn& distance, const colour& base, double bevel, double x, double y, int px, int py)
{
    const double d = distance(x, y);
    const double cover = coverage_of(d);
    if (cover <= 0.0)
        return;
    colour col = metal(base, bevel_light(distance, x, y, bevel, 1.4));
    // Lines are drawn only deeper than 0.8 pixels inside the part, so they do not darken its
    // antialiased edge.
    if (panel_lines(x, y) < 0.45 && d < -0.8)
        col = col * 0.72;
    c.paint(px, py, col, cover);
}

void paint_canopy(canvas& c, double x, double y, int px, int py)
{
    const double d = canopy(x, y);
    const double cover = coverage_of(d);
    if (cover <= 0.0)
        return;
    const double light = bevel_light(canopy, x, y, 3.0, 1.6);
    // Light picks the colour between deep and pale blue instead of scaling one colour as metal
    // does, which makes the surface look like glass.
    colour glass = mix(rgb(20, 40, 90), rgb(90, 190, 255), clamp01(light));
    // A small bright spot left of and above the canopy's centre, on the side the light comes from;
    // it is narrower across than along.
    const double glint = std::exp(-(std::pow(x - 31.0, 2) / 0.8 + std::pow(y - 17.0, 2) / 3.0));
    glass = glass + colour{glint, glint, glint} * 0.9;
    c.paint(px, py, glass, cover);
}

void paint_exhaust(canvas& c, double x, double y, int px, int py)
{
    const double u = std::fabs(x - axis);
    // Two glows, one per nozzle: the 2.4 is the nozzles' distance from the axis, 34.4 - 32. The
    // core is narrower and sits slightly higher, so the flame is hottest at the opening.
    const double flame = std::exp(-std::pow((u - 2.4) / 1.5, 2) - std::pow((y - 62.0) / 2.2, 2));
    const double core = std::exp(-std::pow((u - 2.4) / 0.8, 2) - std::pow((y - 61.0) / 1.2, 2));
    if (y > 59.5 && flame > 0.02)
        c.add(px, py, colour{1.0, 0.5, 0.12} * flame + colour{0.6, 0.6, 0.4} * core);
}
}

png_picture paint_ship(double grain)
{
    canvas c(ship_width, ship_height);
    const colour hull_colour = rgb(206, 212, 222);
    const colour wing_colour = rgb(150, 160, 176);
    const colour pod_colour = rgb(110, 118, 132);
    const colour nozzle_colour = rgb(70, 72, 80);
    const colour marking_colour = rgb(40, 110, 230);
    const colour nose_colour = rgb(96, 100, 112);
    for_each_pixel(ship_width, ship_height, [&](int px, int py, double x, double y) {
        // The exhaust goes down first, so that the nozzles and the hull cover its upper part.
        paint_exhaust(c, x, y, px, py);
        paint_part(c, fins, wing_colour, 1.6, x, y, px, py);
        paint_part(c, wings, wing_colour, 1.8, x, y, px, py);
        // The markings follow the wings' own relief and stay 0.9 pixels inside their outline,
        // leaving a rim of plain metal. They come before the pods and the hull, which may cover
        // them.
        if (marking(x, y) < 0 && wings(x, y) < -0.9)
            c.paint(px, py, metal(marking_colour, bevel_light(wings, x, y, 1.8, 1.4)), coverage_of(marking(x, y)));
        paint_part(c, gun_pods, pod_colour, 1.5, x, y, px, py);
        paint_part(c, nozzles, nozzle_colour, 1.2, x, y, px, py);
        paint_part(c, hull, hull_colour, 5.0, x, y, px, py);
        paint_part(c, nose_cone, nose_colour, 2.0, x, y, px, py);
        // Beyond 0.5 the coverage would be 0, so those pixels need no paint. The openings follow
        // the hull and pods because they are cut into them.
        if (openings(x, y) < 0.5)
            c.paint(px, py, rgb(24, 26, 32), coverage_of(openings(x, y)));
        paint_canopy(c, x, y, px, py);
    });
    const rgb8 black{0, 0, 0};
    std::vector<rgb8> pixels = c.to_rgb8(black);
    // The fixed seed keeps repeated calls with the same grain alike, which the size search in
    // fit_picture relies on when it paints again.
    add_grain(pixels, black, grain, 0x5417);
    return rgb_picture(ship_width, ship_height, pixels);
}
