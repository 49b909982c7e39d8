/*
 * Builds complete WAV files in memory: a fixed 44-byte header, then the samples as little-endian
 * integers. The header states the data size up front, so each encoder works it out from the sample
 * count before appending anything.
 */
#include "tools/assetgen/sound_file.h"

#include <algorithm>
#include <cmath>


namespace {
constexpr std::size_t wav_header_size = 44;

// Low byte first: 44100 (0xAC44) in 4 bytes becomes 44 AC 00 00. Bits above the requested width
// are dropped.
void put_le(std::vector<std::uint8_t>& out, std::uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// The terminating zero is not written, as chunk tags are exactly four characters.
void put_text(std::vector<std::uint8_t>& out, const char* text)
{
    for (; *text; ++text)
        out.push_back(static_cast<std::uint8_t>(*text));
}

std::vector<std::uint8_t> wav_header(std::size_t data_bytes, int channels, int rate, int bits)
{
    std::vector<std::uint8_t> out;
    put_text(out, "RIFF");
    // The RIFF size leaves out its own tag and size field, so it is 44 - 8 = 36 plus the data.
    put_le(out, static_cast<std::uint32_t>(36 + data_bytes), 4);
    put_text(out, "WAVEfmt ");
    put_le(out, 16, 4);
    // Format 1 is plain PCM.
    put_le(out, 1, 2);
    put_le(out, static_cast<std::uint32_t>(channels), 2);
    put_le(out, static_cast<std::uint32_t>(rate), 4);
    put_le(out, static_cast<std::uint32_t>(rate * channels * bits / 8), 4);
    put_le(out, static_cast<std::uint32_t>(channels * bits / 8), 2);
    put_le(out, static_cast<std::uint32_t>(bits), 2);
    put_text(out, "data");
    put_le(out, static_cast<std::uint32_t>(data_bytes), 4);
    return out;
}
}

std::size_t wav_frames_for(std::size_t size, int channels, int bits)
{
    // `size` must be at least 44, or the unsigned subtraction wraps. Leftover bytes are dropped:
    // 1045 bytes of 16-bit mono hold 500 frames.
    return (size - wav_header_size) / static_cast<std::size_t>(channels * bits / 8);
}

std::vector<std::uint8_t> encode_wav_mono16(const samples& mono, int rate)
{
    std::vector<std::uint8_t> out = wav_header(mono.size() * 2, 1, rate, 16);
    for (double s : mono) {
        // Full scale maps to 32767 and -32767; the clamp stops louder input from wrapping round.
        const long v = std::clamp(std::lround(s * 32767.0), -32768l, 32767l);
        put_le(out, static_cast<std::uint32_t>(static_cast<std::uint16_t>(static_cast<std::int16_t>(v))), 2);
    }
    return out;
}

std::vector<std::uint8_t> encode_wav_stereo8(const samples& left, const samples& right, int rate)
{
    // Plain rounding, no dither: the quiet tail then ends in true silence rather than hiss.
    std::vector<std::uint8_t> out = wav_header(left.size() * 2, 2, rate, 8);
    // Frames are interleaved, left before right, and `right` must be at least as long as `left`.
    // Samples of -1, 0 and 1 become 1, 128 and 255.
    for (std::size_t i = 0; i < left.size(); ++i)
        for (double s : {left[i], right[i]})
            out.push_back(static_cast<std::uint8_t>(std::clamp(std::lround(128.0 + s * 127.0), 0l, 255l)));
    return out;
}
