#include "platform/maths.h"

#include <cmath>
#include <numbers>

namespace {

// The sines of 0, 90, 180 and 270 degrees.
constexpr double quarter_turn_sines[] = {0.0, 1.0, 0.0, -1.0};

// The angle brought into [0, 360), so that whole turns give exact results.
double reduce_degrees(double degrees) {
    double reduced = std::fmod(degrees, 360.0);
    if (reduced < 0) reduced += 360.0;
    return reduced >= 360.0 ? 0.0 : reduced;
}

// The sine of the reduced angle shifted by quarter_turns * 90 degrees; multiples of
// 90 degrees give exactly 0, 1 or -1, so that axis-aligned headings stay exact.
double shifted_sine(double degrees, int quarter_turns) {
    if (!std::isfinite(degrees)) return std::nan("");
    const double angle = reduce_degrees(degrees);
    const double turns = angle / 90.0;
    if (turns == std::floor(turns)) return quarter_turn_sines[(static_cast<int>(turns) + quarter_turns) % 4];
    const double radians = angle * (std::numbers::pi / 180.0);
    return quarter_turns == 0 ? std::sin(radians) : std::cos(radians);
}

}  // namespace

double square_root(double value) {
    return std::sqrt(value);
}

double sine_degrees(double degrees) {
    return shifted_sine(degrees, 0);
}

double cosine_degrees(double degrees) {
    return shifted_sine(degrees, 1);
}
