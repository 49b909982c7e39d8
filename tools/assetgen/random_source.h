// A small deterministic generator, so the same seed always gives the same assets.
#pragma once
#include <cstdint>

class random_source {
public:
    explicit random_source(std::uint64_t seed);
    // The next 64 random bits.
    std::uint64_t next();
    // A real uniform in [0, 1).
    double uniform();
    // A real uniform in [lo, hi).
    double uniform(double lo, double hi);
    // A normally distributed real (mean 0, deviation 1).
    double gaussian();

private:
    std::uint64_t state;
};
