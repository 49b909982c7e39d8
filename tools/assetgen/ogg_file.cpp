/*
 * Encodes stereo sound as an Ogg Vorbis stream of an exact byte size. encode_ogg_exact first has
 * quality_for find the best quality that fits by bisection, then fills the remaining bytes with
 * comment text. Each trial is a complete new encoding through encode_at, since the final size is
 * known only once all pages are out. The serial stays the same throughout, so trials differ only
 * in quality and padding.
 */
#include "tools/assetgen/sound_file.h"

#include <ogg/ogg.h>
#include <vorbis/vorbisenc.h>

#include <stdexcept>
#include <string>

namespace {
constexpr int block_frames = 1024;

void append_page(std::vector<std::uint8_t>& out, const ogg_page& page)
{
    // The page points into memory owned by the stream, so it is copied before the next libogg call
    // can reuse it.
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

void feed_and_drain(vorbis_dsp_state& dsp, vorbis_block& block, ogg_stream_state& stream, std::vector<std::uint8_t>& out)
{
    // The encoder holds samples back until a block is complete, so one call may yield no block or
    // several.
    while (vorbis_analysis_blockout(&dsp, &block) == 1) {
        vorbis_analysis(&block, nullptr);
        vorbis_bitrate_addblock(&block);
        ogg_packet packet;
        while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
            ogg_stream_packetin(&stream, &packet);
            ogg_page page;
            // pageout hands over only pages that are due; the rest waits in the stream until the
            // final flush.
            while (ogg_stream_pageout(&stream, &page))
                append_page(out, page);
        }
    }
}

// The whole stream at one quality, with a comment of `padding` characters.
std::vector<std::uint8_t> encode_at(const samples& left, const samples& right, int rate, float quality, std::size_t padding,
                                    int serial)
{
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, 2, rate, quality) != 0)
        throw std::runtime_error("vorbis_encode_init_vbr failed");
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    if (padding > 0) {
        // The text is cut to exactly `padding` characters: 20 gives the eight-character prefix and
        // 12 dots, 5 just the first five letters. With 0 no tag is written at all.
        const std::string text = "orbanth " + std::string(padding > 8 ? padding - 8 : 0, '.');
        vorbis_comment_add_tag(&comment, "COMMENT", text.substr(0, padding).c_str());
    }
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, serial);

    std::vector<std::uint8_t> out;
    ogg_packet id, comments, codebooks;
    vorbis_analysis_headerout(&dsp, &comment, &id, &comments, &codebooks);
    ogg_stream_packetin(&stream, &id);
    ogg_page page;
    // Vorbis requires the identification header alone on the first page, so it is flushed before
    // the other two headers are queued.
    while (ogg_stream_flush(&stream, &page))
        append_page(out, page);
    ogg_stream_packetin(&stream, &comments);
    ogg_stream_packetin(&stream, &codebooks);
    // This second flush makes the audio start on a fresh page, as the format demands.
    while (ogg_stream_flush(&stream, &page))
        append_page(out, page);

    // The length comes from `left`, so `right` must hold at least as many samples.
    for (std::size_t start = 0; start < left.size(); start += block_frames) {
        const std::size_t n = std::min<std::size_t>(block_frames, left.size() - start);
        float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(n));
        for (std::size_t i = 0; i < n; ++i) {
            buffer[0][i] = static_cast<float>(left[start + i]);
            buffer[1][i] = static_cast<float>(right[start + i]);
        }
        vorbis_analysis_wrote(&dsp, static_cast<int>(n));
        feed_and_drain(dsp, block, stream, out);
    }
    // Writing zero samples marks the end of the sound; the encoder then releases its last blocks
    // and flags the final packet.
    vorbis_analysis_wrote(&dsp, 0);
    feed_and_drain(dsp, block, stream, out);
    while (ogg_stream_flush(&stream, &page))
        append_page(out, page);

    ogg_stream_clear(&stream);
    // The block and the encoder state are released before the info they were set up from.
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

// The highest quality whose stream, without a comment, leaves room for `room` bytes of comment.
float quality_for(const samples& left, const samples& right, int rate, std::size_t size, int serial)
{
    // `low` is a quality known to fit, and the search keeps it so; `high` is just the upper bound.
    // After 24 halvings the gap is below one millionth.
    float low = -0.1f;
    float high = 1.0f;
    if (encode_at(left, right, rate, low, 0, serial).size() > size)
        throw std::runtime_error("sound does not fit even at the lowest quality");
    for (int step = 0; step < 24; ++step) {
        const float middle = 0.5f * (low + high);
        if (encode_at(left, right, rate, middle, 0, serial).size() <= size)
            low = middle;
        else
            high = middle;
    }
    return low;
}
}

std::vector<std::uint8_t> encode_ogg_exact(const samples& left, const samples& right, int rate, std::size_t size, int serial)
{
    // A comment adds its own length, 4 bytes of length field, "COMMENT=" and now and then a lacing byte.
    constexpr std::size_t comment_overhead = 4 + 8;
    // The limit passed on already leaves out the comment's 12 fixed bytes and 4 spare ones, so
    // `size` must be larger than 16.
    float quality = quality_for(left, right, rate, size - comment_overhead - 4, serial);
    // Some sizes cannot be hit at a given quality, because one more character can add two bytes
    // when a lacing byte joins. Lowering the quality slightly changes the base size and gives
    // another chance.
    for (int attempt = 0; attempt < 64; ++attempt, quality -= 0.002f) {
        const std::size_t base = encode_at(left, right, rate, quality, 0, serial).size();
        if (base + comment_overhead + 2 > size)
            continue;
        const std::size_t guess = size - base - comment_overhead;
        // Tries five lengths around the guess: for size 5000 and base 4900 the guess is 88, and 89
        // down to 85 are encoded. Adding 4 on the left instead of subtracting it on the right
        // keeps a small unsigned guess from wrapping.
        for (std::size_t padding = guess + 1; padding + 4 > guess && padding > 0; --padding) {
            std::vector<std::uint8_t> out = encode_at(left, right, rate, quality, padding, serial);
            if (out.size() == size)
                return out;
        }
    }
    throw std::runtime_error("no Ogg Vorbis stream of " + std::to_string(size) + " bytes found");
}
