// Whole numbers from reals and sums that cannot overflow. Positions, headings and
// hulls of remote ships come from a peer's slots and may hold any value.
#pragma once
#include <cstdint>
#include <limits>

// Where a real becomes a whole number (a position handed on as whole pixels) it is
// truncated toward zero; values beyond the 32-bit range stop at its ends, NaN gives 0.
inline int truncate_toward_zero(double value) {
    if (!(value == value)) return 0;
    if (value >= 2147483647.0) return std::numeric_limits<int>::max();
    if (value <= -2147483648.0) return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

// a + b on signed 32-bit values, wrapping at the ends of the range.
inline int wrapping_add(int a, int b) {
    return static_cast<int>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

// a - b on signed 32-bit values, wrapping at the ends of the range.
inline int wrapping_sub(int a, int b) {
    return static_cast<int>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}
