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
    noise_field outline;
    noise_field bumps;
    double radius;
    std::vector<crater> craters;

    // The rock's outline radius in the direction of (dx, dy).
    double edge(double dx, double dy) const
    {
        const double a = std::atan2(dy, dx);
        const double lumps = outline.fractal(2.0 + std::cos(a) * 1.3, 2.0 + std::sin(a) * 1.3, 3, 0.5);
        return radius * (1.0 + 0.22 * lumps);
    }

    double distance(double x, double y) const
    {
        const double dx = x - centre_x;
        const double dy = y - centre_y;
        return std::hypot(dx, dy) - edge(dx, dy);
    }

    // Surface height: a lumpy dome, rough bumps and crater bowls with raised rims.
    double height(double x, double y) const
    {
        const double dx = x - centre_x;
        const double dy = y - centre_y;
        const double r = std::hypot(dx, dy) / edge(dx, dy);
        double h = radius * std::sqrt(std::max(0.0, 1.0 - std::min(r, 1.0) * std::min(r, 1.0)));
        h += radius * 0.05 * bumps.fractal(x / 18.0, y / 18.0, 3, 0.45);
        for (const crater& c : craters) {
            const double t = std::hypot(x - c.x, y - c.y) / c.radius;
            if (t < 1.0)
                h -= c.radius * 0.45 * (1.0 - t * t);
            else if (t < 1.6)
                h += c.radius * 0.12 * std::sin((t - 1.0) / 0.6 * 3.14159265);
        }
        return h;
    }
};

rock_shape make_shape(std::uint32_t seed, double radius)
{
    rock_shape s{noise_field(seed, 4), noise_field(seed + 17, 1 << 20), radius, {}};
    random_source random(seed);
    const int count = 3 + static_cast<int>(radius / 12.0);
    for (int i = 0; i < count; ++i) {
        const double a = random.uniform(0.0, 6.2831853);
        const double d = std::sqrt(random.uniform()) * radius * 0.7;
        s.craters.push_back({centre_x + std::cos(a) * d, centre_y + std::sin(a) * d, radius * random.uniform(0.09, 0.24)});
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
        colour col = base * (0.12 + 1.0 * light);
        const double rim = smoothstep(-3.0, 0.5, d);
        col = col * (1.0 - 0.35 * rim);
        c.paint(px, py, col, coverage_of(d));
    });
    const rgb8 black{0, 0, 0};
    std::vector<rgb8> pixels = c.to_rgb8(black);
    add_grain(pixels, black, grain, seed * 7 + 1);
    return rgb_picture(rock_width, rock_height, pixels);
}
