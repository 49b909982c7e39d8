// WAV and Ogg Vorbis writing for the game's sounds, samples given as reals in [-1, 1].
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

using samples = std::vector<double>;

// Frames that fit a PCM WAV of `size` bytes with one "fmt " and one "data" chunk.
std::size_t wav_frames_for(std::size_t size, int channels, int bits);

// A 16-bit mono PCM WAV.
std::vector<std::uint8_t> encode_wav_mono16(const samples& mono, int rate);

// An 8-bit stereo PCM WAV (unsigned samples, silence at 128).
std::vector<std::uint8_t> encode_wav_stereo8(const samples& left, const samples& right, int rate);

// A stereo Ogg Vorbis I stream of exactly `size` bytes: the quality is chosen so that the
// stream comes just below the size, and a comment in the comment header fills the rest.
// Throws std::runtime_error when no quality fits.
std::vector<std::uint8_t> encode_ogg_exact(const samples& left, const samples& right, int rate, std::size_t size,
                                           int serial);
