/*
 * Builds PNG files in memory, either with one strong compression setting or padded to an exact
 * byte count. Samples pass through the row filters, then zlib, and are wrapped in chunks behind
 * the signature and header. The exact path compresses the picture in many ways, keeps the largest
 * result that can still be padded, and puts the missing bytes in a text chunk. The samples must
 * hold width * height * channels bytes, since rows are found by stride alone.
 */
#include "tools/assetgen/png_file.h"

#include <zlib.h>

#include <cstdlib>
#include <optional>
#include <stdexcept>

namespace {
const std::uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr std::size_t chunk_overhead = 12;
const std::string comment_keyword = "Comment";

void put_u32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    out.push_back(static_cast<std::uint8_t>(v >> 24));
    out.push_back(static_cast<std::uint8_t>(v >> 16));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
    out.push_back(static_cast<std::uint8_t>(v));
}

void put_chunk(std::vector<std::uint8_t>& out, const char* type, const std::vector<std::uint8_t>& data)
{
    put_u32(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    // The CRC covers the type and the data but not the length, so it starts at the position noted
    // after the length was written.
    const uLong crc = crc32(0L, out.data() + start, static_cast<uInt>(out.size() - start));
    put_u32(out, static_cast<std::uint32_t>(crc));
}

// Samples per pixel, which at 8 bits each is also the byte distance to the left neighbour in
// filter_row.
int channels_of(png_colour_type type)
{
    switch (type) {
    case png_colour_type::rgb: return 3;
    case png_colour_type::rgba: return 4;
    case png_colour_type::palette: return 1;
    }
    return 1;
}

int paeth(int a, int b, int c)
{
    // Picks the neighbour nearest to a + b - c; ties go to a, then b, an order decoders repeat.
    // With a = 10, b = 20, c = 15 the estimate is 15, so c wins.
    const int p = a + b - c;
    const int pa = std::abs(p - a);
    const int pb = std::abs(p - b);
    const int pc = std::abs(p - c);
    if (pa <= pb && pa <= pc)
        return a;
    return pb <= pc ? b : c;
}

// One row filtered with filter type f (0-4) against the previous row.
std::vector<std::uint8_t> filter_row(const std::uint8_t* row, const std::uint8_t* above, std::size_t length, int bpp, int f)
{
    std::vector<std::uint8_t> out(length + 1);
    out[0] = static_cast<std::uint8_t>(f);
    for (std::size_t i = 0; i < length; ++i) {
        // Neighbours outside the picture count as 0: the first pixel has none to its left, the top
        // row none above.
        const int a = i >= static_cast<std::size_t>(bpp) ? row[i - bpp] : 0;
        const int b = above ? above[i] : 0;
        const int c = (above && i >= static_cast<std::size_t>(bpp)) ? above[i - bpp] : 0;
        int predicted = 0;
        switch (f) {
        case 1: predicted = a; break;
        case 2: predicted = b; break;
        case 3: predicted = (a + b) / 2; break;
        case 4: predicted = paeth(a, b, c); break;
        default: break;
        }
        // The difference wraps modulo 256 and the decoder's addition wraps it back: 5 predicted as
        // 10 is stored as 251.
        out[i + 1] = static_cast<std::uint8_t>(row[i] - predicted);
    }
    return out;
}

// Reads each filtered byte as signed, so 251 counts as 5 and small differences either way are
// cheap. The leading filter number is skipped. A low sum is only a guess at what compresses well,
// not a measured size.
long row_cost(const std::vector<std::uint8_t>& filtered)
{
    long sum = 0;
    for (std::size_t i = 1; i < filtered.size(); ++i)
        sum += std::abs(static_cast<int>(static_cast<std::int8_t>(filtered[i])));
    return sum;
}

// The scanlines ready for compression; mode 0-4 is one filter for every row, 5 picks per row.
std::vector<std::uint8_t> filtered_scanlines(const png_picture& p, int mode)
{
    const int bpp = channels_of(p.type);
    const std::size_t stride = static_cast<std::size_t>(p.width * bpp);
    std::vector<std::uint8_t> out;
    for (int y = 0; y < p.height; ++y) {
        const std::uint8_t* row = p.samples.data() + stride * static_cast<std::size_t>(y);
        const std::uint8_t* above = y > 0 ? row - stride : nullptr;
        std::vector<std::uint8_t> best;
        if (mode < 5) {
            best = filter_row(row, above, stride, bpp, mode);
        } else {
            long best_cost = -1;
            for (int f = 0; f < 5; ++f) {
                std::vector<std::uint8_t> candidate = filter_row(row, above, stride, bpp, f);
                const long cost = row_cost(candidate);
                if (best_cost < 0 || cost < best_cost) {
                    best_cost = cost;
                    best = std::move(candidate);
                }
            }
        }
        out.insert(out.end(), best.begin(), best.end());
    }
    return out;
}

std::vector<std::uint8_t> deflate_with(const std::vector<std::uint8_t>& raw, int level, int strategy)
{
    z_stream z{};
    if (deflateInit2(&z, level, Z_DEFLATED, 15, 9, strategy) != Z_OK)
        throw std::runtime_error("deflateInit2 failed");
    // deflateBound gives room for the worst case, which lets a single deflate call with Z_FINISH
    // take the whole input and end the stream.
    std::vector<std::uint8_t> out(deflateBound(&z, static_cast<uLong>(raw.size())));
    z.next_in = const_cast<Bytef*>(raw.data());
    z.avail_in = static_cast<uInt>(raw.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    if (deflate(&z, Z_FINISH) != Z_STREAM_END)
        throw std::runtime_error("deflate failed");
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

std::vector<std::uint8_t> header_bytes(const png_picture& p)
{
    std::vector<std::uint8_t> ihdr;
    put_u32(ihdr, static_cast<std::uint32_t>(p.width));
    put_u32(ihdr, static_cast<std::uint32_t>(p.height));
    // Bit depth, then the colour type, whose enum values are PNG's own codes; the zeros are the
    // compression method, the filter method and no interlacing.
    ihdr.push_back(8);
    ihdr.push_back(static_cast<std::uint8_t>(p.type));
    ihdr.push_back(0);
    ihdr.push_back(0);
    ihdr.push_back(0);
    std::vector<std::uint8_t> out(signature, signature + 8);
    put_chunk(out, "IHDR", ihdr);
    // The palette has to come before the image data, and counting it here makes it part of the
    // fixed size in encode_png_exact.
    if (p.type == png_colour_type::palette) {
        std::vector<std::uint8_t> plte;
        for (const rgb8& c : p.palette)
            plte.insert(plte.end(), c.begin(), c.end());
        put_chunk(out, "PLTE", plte);
    }
    return out;
}

std::vector<std::uint8_t> assemble(const png_picture& p, const std::vector<std::uint8_t>& idat, const std::vector<std::uint8_t>* text)
{
    std::vector<std::uint8_t> out = header_bytes(p);
    put_chunk(out, "IDAT", idat);
    if (text)
        put_chunk(out, "tEXt", *text);
    put_chunk(out, "IEND", {});
    return out;
}

// Every compressed form of the picture that the usual settings give.
std::vector<std::vector<std::uint8_t>> compressed_forms(const png_picture& p)
{
    const int levels[] = {1, 3, 6, 9};
    const int strategies[] = {Z_DEFAULT_STRATEGY, Z_FILTERED, Z_RLE, Z_HUFFMAN_ONLY};
    std::vector<std::vector<std::uint8_t>> forms;
    // Six filter modes, four levels and four strategies give 96 forms; the rows are filtered once
    // per mode and shared by its 16 settings.
    for (int mode = 0; mode < 6; ++mode) {
        const std::vector<std::uint8_t> raw = filtered_scanlines(p, mode);
        for (int level : levels)
            for (int strategy : strategies)
                forms.push_back(deflate_with(raw, level, strategy));
    }
    return forms;
}
}

png_picture rgb_picture(int width, int height, const std::vector<rgb8>& pixels)
{
    png_picture p;
    p.width = width;
    p.height = height;
    p.type = png_colour_type::rgb;
    for (const rgb8& c : pixels)
        p.samples.insert(p.samples.end(), c.begin(), c.end());
    return p;
}

std::vector<std::uint8_t> encode_png_exact(const png_picture& picture, std::size_t size, const std::string& comment)
{
    const std::size_t fixed = header_bytes(picture).size() + 2 * chunk_overhead;
    // 12 bytes of chunk, 7 of keyword and the zero after it: 20 bytes is the least padding that
    // can be added.
    const std::size_t smallest_text = chunk_overhead + comment_keyword.size() + 1;
    std::optional<std::size_t> best;
    std::size_t best_gap = 0;
    std::size_t smallest = static_cast<std::size_t>(-1);
    const std::vector<std::vector<std::uint8_t>> forms = compressed_forms(picture);
    for (std::size_t i = 0; i < forms.size(); ++i) {
        const std::size_t total = fixed + forms[i].size();
        smallest = std::min(smallest, total);
        if (total > size)
            continue;
        const std::size_t gap = size - total;
        // A gap of 1 to 19 bytes cannot hold a text chunk, so such a form is passed over even if
        // it comes closest.
        if (gap != 0 && gap < smallest_text)
            continue;
        if (!best || gap < best_gap) {
            best = i;
            best_gap = gap;
        }
    }
    if (!best)
        throw std::runtime_error("picture needs " + std::to_string(smallest) + " bytes, more than " + std::to_string(size));
    if (best_gap == 0)
        return assemble(picture, forms[*best], nullptr);
    std::vector<std::uint8_t> text(comment_keyword.begin(), comment_keyword.end());
    text.push_back(0);
    // With 1000 bytes wanted and 950 used, the gap is 50 and leaves 30 bytes of text: a longer
    // comment is cut there, a shorter one filled up with spaces.
    const std::size_t room = best_gap - smallest_text;
    for (std::size_t i = 0; i < room; ++i)
        text.push_back(static_cast<std::uint8_t>(i < comment.size() ? comment[i] : ' '));
    return assemble(picture, forms[*best], &text);
}

// Picks filters per row at level 9, which is one of the forms encode_png_exact tries. Compressing
// just once keeps it cheap enough for the repeated trials in fit_picture.
std::vector<std::uint8_t> encode_png(const png_picture& picture)
{
    return assemble(picture, deflate_with(filtered_scanlines(picture, 5), 9, Z_DEFAULT_STRATEGY), nullptr);
}
