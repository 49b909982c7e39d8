// Smooth gradient noise that repeats with a chosen period, so textures tile without seams.
#pragma once
#include <cstdint>

class noise_field {
public:
    // The pattern repeats every `period` units (lattice cells of the first octave) in x and y.
    noise_field(std::uint32_t seed, int period);
    // Sum of octaves, each twice as fine and gain times as strong; roughly in [-1, 1].
    double fractal(double x, double y, int octaves, double gain = 0.5) const;
    // Like fractal, but of absolute values: the billowy, veined look of fire and smoke.
    double turbulence(double x, double y, int octaves, double gain = 0.5) const;

private:
    std::uint32_t lattice(int ix, int iy, int period_now, int octave) const;
    double ramp(int ix, int iy, int period_now, int octave, double dx, double dy) const;
    double octave_at(double x, double y, int period_now, int octave) const;
    double octaves_sum(double x, double y, int octaves, double gain, bool absolute) const;
    std::uint32_t seed;
    int period;
};
