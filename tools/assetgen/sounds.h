// The game's sounds, synthesised from a seed: reals in [-1, 1] at the given length in frames.
#pragma once
#include <cstddef>
#include <cstdint>

#include "tools/assetgen/sound_file.h"

struct stereo {
    samples left;
    samples right;
};

// A short falling zap with a ringing echo (stereo, 22050 Hz).
stereo synth_laser(std::size_t frames, int rate, std::uint64_t seed);
// A metallic hit on a hull (mono, 44100 Hz).
samples synth_hit(std::size_t frames, int rate, std::uint64_t seed);
// A deep, rolling explosion (mono, 44100 Hz).
samples synth_explosion(std::size_t frames, int rate, std::uint64_t seed);
// A ship smashing into a rock: a thud, tearing metal and falling debris (stereo, 44100 Hz).
stereo synth_crash(std::size_t frames, int rate, std::uint64_t seed);
