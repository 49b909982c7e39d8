#include <cmath>
#include <vector>

#include "tools/assetgen/canvas.h"
#include "tools/assetgen/grain.h"
#include "tools/assetgen/noise_field.h"
#include "tools/assetgen/pictures.h"
#include "tools/assetgen/random_source.h"
#include "tools/assetgen/shape_math.h"

namespace {
constexpr int rock_width = 129;
constexpr int rock_height = 131;
constexpr double centre_x = 64.5;
constexpr double centre_y = 65.5;

struct crater {
    double x;
    double y;
    double radius;
};

struct rock_shape {
    noise_field lumps;
    noise_field bumps;
    double radius;
    std::vector<crater> craters;

    // Positive inside the rock: a sphere pushed in and out by broad lumps.
    double body(double x, double y) const
    {
        const double dx = (x - centre_x) / radius;
        const double dy = (y - centre_y) / radius;
        return 1.0 - (dx * dx + dy * dy) + 0.5 * lumps.fractal(x / (radius * 0.8), y / (radius * 0.8), 3, 0.45);
    }

    // Distance to the outline in pixels, negative inside, from the body's slope.
    double distance(double x, double y) const
    {
        const double e = 0.5;
        const double gx = (body(x + e, y) - body(x - e, y)) / (2 * e);
        const double gy = (body(x, y + e) - body(x, y - e)) / (2 * e);
        return -body(x, y) / std::max(1e-6, std::hypot(gx, gy));
    }

    // Surface height: the lumpy dome, rough bumps and crater bowls with raised rims.
    double height(double x, double y) const
    {
        double h = radius * 0.85 * std::sqrt(std::max(0.0, body(x, y)));
        const double rough = bumps.fractal(x / 10.0, y / 10.0, 3, 0.5);
        h += 2.0 * rough;
        for (const crater& c : craters) {
            // Worn, uneven crater walls rather than clean stamped circles.
            const double t = std::hypot(x - c.x, y - c.y) / c.radius + 0.25 * rough;
            if (t < 1.0)
                h -= c.radius * 0.35 * (1.0 - t * t);
            else if (t < 1.5)
                h += c.radius * 0.06 * std::sin((t - 1.0) / 0.5 * 3.14159265);
        }
        return h;
    }
};

rock_shape make_shape(std::uint32_t seed, double radius)
{
    rock_shape s{noise_field(seed, 1 << 20), noise_field(seed + 17, 1 << 20), radius, {}};
    random_source random(seed);
    const int wanted = 3 + static_cast<int>(radius / 10.0);
    for (int tries = 0; tries < 200 && static_cast<int>(s.craters.size()) < wanted; ++tries) {
        const double a = random.uniform(0.0, 6.2831853);
        const double d = std::sqrt(random.uniform()) * radius * 0.8;
        const crater c{centre_x + std::cos(a) * d, centre_y + std::sin(a) * d, radius * random.uniform(0.08, 0.22)};
        // Craters sit well inside the outline, so none bites a hole into the edge.
        if (s.body(c.x, c.y) > 0.35)
            s.craters.push_back(c);
    }
    return s;
}
}

png_picture paint_rock(std::uint32_t seed, double radius, double grain)
{
    const rock_shape shape = make_shape(seed, radius);
    const noise_field tint(seed + 5, 1 << 20);
    canvas c(rock_width, rock_height);
    for_each_pixel(rock_width, rock_height, [&](int px, int py, double x, double y) {
        const double d = shape.distance(x, y);
        if (d > 0.5)
            return;
        const double e = 0.6;
        const double gx = (shape.height(x + e, y) - shape.height(x - e, y)) / (2 * e);
        const double gy = (shape.height(x, y + e) - shape.height(x, y - e)) / (2 * e);
        const vec3 normal = normalised({-gx, -gy, 1.0});
        // Light in even steps: smooth enough to read as a curved surface, and cheap to store.
        const double light = std::round(std::max(0.0, dot(normal, light_direction())) * 30.0) / 30.0;
        const double stain = tint.fractal(x / 24.0, y / 24.0, 2, 0.5);
        const colour base = mix(rgb(128, 112, 96), rgb(150, 146, 140), clamp01(0.5 + stain));
        const colour col = base * (0.12 + 1.0 * light);
        c.paint(px, py, col, coverage_of(d));
    });
    const rgb8 black{0, 0, 0};
    std::vector<rgb8> pixels = c.to_rgb8(black);
    add_grain(pixels, black, grain, seed * 7 + 1);
    return rgb_picture(rock_width, rock_height, pixels);
}
