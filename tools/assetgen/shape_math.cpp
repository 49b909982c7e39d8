/*
 * Gives the painters their geometry: signed distances to basic shapes, the ramps that turn a
 * distance into coverage, and the vector steps behind the lighting. A painter evaluates a distance
 * at a pixel, passes it to coverage_of, and may let bevel_light take slopes of the same function.
 * The functions keep no state, so they can be called in any order.
 */
#include "tools/assetgen/shape_math.h"

#include <algorithm>
#include <cmath>

vec3 normalised(const vec3& v)
{
    const double l = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    // A zero vector comes back unchanged instead of being divided by 0.
    return l > 0 ? vec3{v.x / l, v.y / l, v.z / l} : v;
}

double dot(const vec3& a, const vec3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

double clamp01(double v)
{
    return std::clamp(v, 0.0, 1.0);
}

double smoothstep(double edge0, double edge1, double v)
{
    const double t = clamp01((v - edge0) / (edge1 - edge0));
    return t * t * (3.0 - 2.0 * t);
}

// Ramps over one pixel across the edge: -0.5 gives 1, 0 gives 0.5 and 0.5 gives 0. Painters
// therefore skip pixels whose distance exceeds 0.5.
double coverage_of(double distance)
{
    return clamp01(0.5 - distance);
}

double sd_circle(double x, double y, double cx, double cy, double radius)
{
    return std::hypot(x - cx, y - cy) - radius;
}

double sd_ellipse(double x, double y, double cx, double cy, double rx, double ry)
{
    const double nx = (x - cx) / rx;
    const double ny = (y - cy) / ry;
    const double k = std::hypot(nx, ny);
    // First-order distance: the implicit value over its gradient length.
    const double gx = nx / rx;
    const double gy = ny / ry;
    const double g = std::hypot(gx, gy);
    // For a circle of radius 10 and a point 15 from its centre, k is 1.5 and g is 0.15, so 0.5 *
    // 1.5 / 0.15 gives 5. At the centre g vanishes and the shorter radius stands in.
    return g > 1e-9 ? (k - 1.0) * k / g : -std::min(rx, ry);
}

double sd_round_box(double x, double y, double cx, double cy, double half_w, double half_h, double radius)
{
    // Measures from a box shrunk by the radius, then takes the radius off again, which rounds the
    // corners. The second term counts only inside the shrunk box, where the first is 0.
    const double qx = std::fabs(x - cx) - half_w + radius;
    const double qy = std::fabs(y - cy) - half_h + radius;
    return std::hypot(std::max(qx, 0.0), std::max(qy, 0.0)) + std::min(std::max(qx, qy), 0.0) - radius;
}

double sd_segment(double x, double y, point a, point b)
{
    const double px = x - a.x;
    const double py = y - a.y;
    const double bx = b.x - a.x;
    const double by = b.y - a.y;
    // Clamping holds the nearest point between the ends; a and b must differ, as the squared
    // length is the divisor.
    const double h = std::clamp((px * bx + py * by) / (bx * bx + by * by), 0.0, 1.0);
    return std::hypot(px - bx * h, py - by * h);
}

double sd_polygon(double x, double y, const std::vector<point>& v)
{
    double d = (x - v[0].x) * (x - v[0].x) + (y - v[0].y) * (y - v[0].y);
    double s = 1.0;
    for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
        const double ex = v[j].x - v[i].x;
        const double ey = v[j].y - v[i].y;
        const double wx = x - v[i].x;
        const double wy = y - v[i].y;
        const double h = std::clamp((wx * ex + wy * ey) / (ex * ex + ey * ey), 0.0, 1.0);
        const double bx = wx - ex * h;
        const double by = wy - ey * h;
        d = std::min(d, bx * bx + by * by);
        // Each edge crossed by a horizontal ray from the point flips the sign. Taking one end as
        // >= and the other as < counts a shared corner once, and both edge directions are handled,
        // so flipped outlines work too. The list must not be empty.
        const bool c1 = y >= v[i].y;
        const bool c2 = y < v[j].y;
        const bool c3 = ex * wy > ey * wx;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3))
            s = -s;
    }
    return s * std::sqrt(d);
}

std::vector<point> mirrored(const std::vector<point>& right_half, double axis)
{
    std::vector<point> out(right_half);
    // Walking the mirrored half backwards keeps the corners in order around the outline; in the
    // given order the edges would cross.
    for (auto it = right_half.rbegin(); it != right_half.rend(); ++it)
        out.push_back({2 * axis - it->x, it->y});
    return out;
}

std::vector<point> flipped(const std::vector<point>& corners, double axis)
{
    std::vector<point> out;
    for (const point& p : corners)
        out.push_back({2 * axis - p.x, p.y});
    return out;
}

vec3 light_direction()
{
    // y grows downwards, so the negative x and y point to the upper left. A flat surface, with
    // normal (0, 0, 1), gets about 0.66 of the light.
    return normalised({-0.55, -0.65, 0.75});
}
