// Distance functions and lighting shared by the painted pictures. Distances are in pixels,
// negative inside a shape, so the edge's antialiasing comes straight from them.
#pragma once
#include <vector>

struct point {
    double x = 0.0;
    double y = 0.0;
};

struct vec3 {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

vec3 normalised(const vec3& v);
double dot(const vec3& a, const vec3& b);

double clamp01(double v);
double smoothstep(double edge0, double edge1, double v);
// How much of a pixel a shape covers, from its distance at the pixel centre.
double coverage_of(double distance);

double sd_circle(double x, double y, double cx, double cy, double radius);
double sd_ellipse(double x, double y, double cx, double cy, double rx, double ry);
double sd_round_box(double x, double y, double cx, double cy, double half_w, double half_h, double radius);
double sd_polygon(double x, double y, const std::vector<point>& corners);
double sd_segment(double x, double y, point a, point b);

// A polygon and its mirror image about the vertical line x = axis, given by its right half
// from top to bottom.
std::vector<point> mirrored(const std::vector<point>& right_half, double axis);
// The same polygon mirrored about x = axis.
std::vector<point> flipped(const std::vector<point>& corners, double axis);

// The light falling from the upper left onto all the game's pictures.
vec3 light_direction();

// Brightness of a raised shape at (x, y): flat on top, its rim rising over `bevel` pixels,
// lit by light_direction(). `distance` gives the shape's distance function.
template <class Distance>
double bevel_light(const Distance& distance, double x, double y, double bevel, double steepness = 1.0)
{
    auto height = [&](double px, double py) {
        const double inside = -distance(px, py);
        return (inside < bevel ? inside : bevel) * steepness;
    };
    const double e = 0.5;
    const double dx = (height(x + e, y) - height(x - e, y)) / (2 * e);
    const double dy = (height(x, y + e) - height(x, y - e)) / (2 * e);
    return dot(normalised({-dx, -dy, 1.0}), light_direction());
}
