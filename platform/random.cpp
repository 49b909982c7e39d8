#include "platform/random.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <random>

namespace {

// The Mersenne Twister is specified exactly, so one seed gives one sequence on every
// system; the mapping to [0, 1) is our own for the same reason.
class twister_source final : public random_source {
public:
    void seed(int seed) override { engine_.seed(static_cast<std::uint32_t>(seed)); }
    // 53 random bits: 27 from one draw, 26 from the next.
    double next_unit() override {
        std::uint64_t high = engine_() >> 5;
        std::uint64_t low = engine_() >> 6;
        return static_cast<double>((high << 26) | low) * 0x1p-53;
    }

private:
    std::mt19937 engine_;
};

twister_source built_in;
std::atomic<random_source*> installed{&built_in};

// A source's value forced into [0, 1), whatever a test source hands back.
double next_unit() {
    double unit = installed.load()->next_unit();
    if (!(unit >= 0.0)) return 0.0;
    return unit < 1.0 ? unit : std::nextafter(1.0, 0.0);
}

}  // namespace

void use_random_source(random_source* source) {
    installed.store(source ? source : &built_in);
}

void seed_random(int seed) {
    installed.load()->seed(seed);
}

int random_int(int low, int high) {
    if (low > high) std::swap(low, high);
    const std::int64_t span = static_cast<std::int64_t>(high) - low + 1;
    auto offset = static_cast<std::int64_t>(next_unit() * static_cast<double>(span));
    return static_cast<int>(low + std::min(offset, span - 1));
}

// The bound given as high is never returned, even where rounding would reach it.
double random_real(double low, double high) {
    const double unit = next_unit();
    double value = low + unit * (high - low);
    if (!std::isfinite(value)) value = low * (1.0 - unit) + high * unit;
    if (low < high ? value >= high : value <= high) value = std::nextafter(high, low);
    return low == high ? low : value;
}
