/*
 * Steps one 64-bit state by a fixed amount per draw and scrambles a copy of it; the real-valued
 * draws are built on that.
 */
#include "tools/assetgen/random_source.h"

#include <cmath>

random_source::random_source(std::uint64_t seed) : state(seed) {}

std::uint64_t random_source::next()
{
    // splitmix64: tiny, fast and good enough for pictures and noise.
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

double random_source::uniform()
{
    // The top 53 bits match a double's precision, so the result stays below 1.
    return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0);
}

double random_source::uniform(double lo, double hi)
{
    return lo + (hi - lo) * uniform();
}

double random_source::gaussian()
{
    // The offset keeps log away from 0 when the draw is 0; each call uses up two draws.
    const double u = uniform() + 1e-12;
    const double v = uniform();
    return std::sqrt(-2.0 * std::log(u)) * std::cos(6.283185307179586 * v);
}
