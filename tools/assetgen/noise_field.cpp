/*
 * Computes repeatable noise without tables: every lattice point gets a gradient direction by
 * hashing its wrapped coordinates, the seed and the octave. octave_at blends the four gradients
 * around a point, and octaves_sum stacks ever finer layers for both public methods. The object
 * keeps no changing state, so calls may come in any order.
 */
#include "tools/assetgen/noise_field.h"

#include <algorithm>
#include <cmath>

namespace {
std::uint32_t mix(std::uint32_t h)
{
    // Every step can be undone, so different inputs never give the same hash.
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    return h;
}

double smooth(double t)
{
    // Slope and curvature are zero at 0 and 1, so neighbouring cells join without a crease.
    return t * t * t * (t * (t * 6.0 - 15.0) + 10.0);
}

int wrap(int i, int n)
{
    // C++ remainders keep the sign of the dividend: -1 with n = 8 gives -1, corrected to 7.
    const int m = i % n;
    return m < 0 ? m + n : m;
}
}

noise_field::noise_field(std::uint32_t seed_value, int period_value) : seed(seed_value), period(period_value) {}

std::uint32_t noise_field::lattice(int ix, int iy, int period_now, int octave) const
{
    return mix(static_cast<std::uint32_t>(wrap(ix, period_now)) * 0x9E3779B1u
        ^ mix(static_cast<std::uint32_t>(wrap(iy, period_now)) + seed * 0x85EBCA77u + static_cast<std::uint32_t>(octave) * 0xC2B2AE3Du));
}

// The slope of the lattice point's gradient, seen from (dx, dy) away from it.
double noise_field::ramp(int ix, int iy, int period_now, int octave, double dx, double dy) const
{
    // Scales the 32-bit hash to one full turn; 0x40000000 is a quarter turn, so the ramp then
    // equals dy.
    const double angle = lattice(ix, iy, period_now, octave) * (6.283185307179586 / 4294967296.0);
    return std::cos(angle) * dx + std::sin(angle) * dy;
}

double noise_field::octave_at(double x, double y, int period_now, int octave) const
{
    // Gradient noise: unlike plain value noise it shows no squares of its lattice.
    const double fx = std::floor(x);
    // Floor, unlike a plain cast, rounds down for negatives too: -0.3 lies in cell -1 at offset
    // 0.7.
    const double fy = std::floor(y);
    const int ix = static_cast<int>(fx);
    const int iy = static_cast<int>(fy);
    const double rx = x - fx;
    const double ry = y - fy;
    const double tx = smooth(rx);
    const double ty = smooth(ry);
    const double a = ramp(ix, iy, period_now, octave, rx, ry);
    const double b = ramp(ix + 1, iy, period_now, octave, rx - 1.0, ry);
    const double c = ramp(ix, iy + 1, period_now, octave, rx, ry - 1.0);
    const double d = ramp(ix + 1, iy + 1, period_now, octave, rx - 1.0, ry - 1.0);
    const double top = a + (b - a) * tx;
    const double bottom = c + (d - c) * tx;
    // Unit gradients reach at most about 0.707 here, so 1.4 stretches the result to nearly the
    // full range.
    return std::clamp(1.4 * (top + (bottom - top) * ty), -1.0, 1.0);
}

double noise_field::octaves_sum(double x, double y, int octaves, double gain, bool absolute) const
{
    double sum = 0.0;
    double weight = 1.0;
    double total = 0.0;
    int period_now = period;
    for (int o = 0; o < octaves; ++o) {
        const double v = octave_at(x, y, period_now, o);
        sum += weight * (absolute ? std::fabs(v) : v);
        total += weight;
        weight *= gain;
        x *= 2.0;
        y *= 2.0;
        // The period doubles with the coordinates, so finer octaves repeat at the same place. It
        // must stay within int: a period of 1 << 20 allows 10 octaves.
        period_now *= 2;
    }
    // Dividing by the weights used keeps the range independent of the octave count, which must be
    // at least 1.
    return sum / total;
}

double noise_field::fractal(double x, double y, int octaves, double gain) const
{
    return octaves_sum(x, y, octaves, gain, false);
}

double noise_field::turbulence(double x, double y, int octaves, double gain) const
{
    return octaves_sum(x, y, octaves, gain, true);
}
