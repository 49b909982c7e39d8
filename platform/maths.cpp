#include "platform/maths.h"

#include <cmath>
#include <numbers>

namespace {

// The angle brought into [0, 360), so that whole turns give exact results.
double reduce_degrees(double degrees) {
    double reduced = std::fmod(degrees, 360.0);
    if (reduced < 0) reduced += 360.0;
    return reduced >= 360.0 ? 0.0 : reduced;
}

double radians(double degrees) {
    return degrees * (std::numbers::pi / 180.0);
}

}  // namespace

double square_root(double value) {
    return std::sqrt(value);
}

// Multiples of 90 degrees give exactly 0, 1 or -1, so that axis-aligned headings stay exact.
double sine_degrees(double degrees) {
    if (!std::isfinite(degrees)) return std::nan("");
    double angle = reduce_degrees(degrees);
    if (angle == 0.0 || angle == 180.0) return 0.0;
    if (angle == 90.0) return 1.0;
    if (angle == 270.0) return -1.0;
    return std::sin(radians(angle));
}

double cosine_degrees(double degrees) {
    if (!std::isfinite(degrees)) return std::nan("");
    double angle = reduce_degrees(degrees);
    if (angle == 90.0 || angle == 270.0) return 0.0;
    if (angle == 0.0) return 1.0;
    if (angle == 180.0) return -1.0;
    return std::cos(radians(angle));
}
