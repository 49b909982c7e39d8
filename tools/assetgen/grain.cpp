/*
 * Draws one brightness offset per pixel from a seeded generator and applies it equally to all
 * three channels, so hues hardly shift.
 */
#include "tools/assetgen/grain.h"

#include <algorithm>
#include <cmath>

#include "tools/assetgen/random_source.h"

void add_grain(std::vector<rgb8>& pixels, const rgb8& background, double amount, std::uint64_t seed)
{
    if (amount <= 0.0)
        return;
    random_source random(seed);
    for (rgb8& p : pixels) {
        // Drawn before the background test, so the noise at a pixel does not depend on which
        // others are covered.
        const double n = random.gaussian() * amount;
        if (p == background)
            continue;
        // Dark pixels take less grain, so edges fading into the background stay clean.
        const double level = std::max({p[0], p[1], p[2]}) / 255.0;
        // Grain reaches full strength at level 85; a pixel of 17 gets a fifth.
        const long delta = std::lround(n * std::min(1.0, level * 3.0));
        rgb8 q = p;
        for (std::uint8_t& c : q)
            c = static_cast<std::uint8_t>(std::clamp(static_cast<long>(c) + delta, 0l, 255l));
        if (q != background)
            p = q;
    }
}
