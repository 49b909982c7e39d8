/*
 * Builds, searches, cuts and converts texts held as 16-bit codes. Positions are one-based at the
 * interface, with 0 for "not found", and turn into zero-based offsets inside each function.
 * Numbers are written with to_chars and read by hand or in a fixed "C" locale, so the process
 * locale has no say in them. Two separate byte conversions exist: the C string pair maps one code
 * to one byte, while the UTF-8 pair goes through whole code points, joining and splitting
 * surrogate pairs. Malformed input yields replacement characters rather than an error.
 */
#include "platform/texts.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <locale.h>
#include <system_error>

namespace {

// The white space that C's conversions skip in the "C" locale.
bool is_blank(char16_t code) {
    return code == u' ' || (code >= u'\t' && code <= u'\r');
}

std::size_t skip_blanks(const Text& text) {
    std::size_t i = 0;
    while (i < text.size() && is_blank(text[i])) ++i;
    return i;
}

Text ascii_to_text(std::string_view ascii) {
    return Text(ascii.begin(), ascii.end());
}

// "%#.9g": nine significant digits, the decimal point always shown, trailing zeros kept.
std::string format_general_9(double value) {
    constexpr int digits = 9;
    char buffer[64];
    // The exponent is read from the rounded scientific form, because rounding can raise it:
    // 9.9999999999 becomes 1.00000000e+01, so its exponent is 1, not 0.
    auto scientific = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, digits - 1);
    std::string text(buffer, scientific.ptr);
    const std::size_t sign = text.find('e') + 1;
    int exponent = 0;
    std::from_chars(text.data() + sign + 1, text.data() + text.size(), exponent);
    if (text[sign] == '-') exponent = -exponent;
    if (exponent < -4 || exponent >= digits) return text;
    // The places after the point shrink as the exponent grows, which keeps nine significant
    // digits: 0.5 has exponent -1 and gets 9 places, 123456789 has exponent 8 and gets none, so
    // the point is appended below.
    auto fixed = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, digits - 1 - exponent);
    text.assign(buffer, fixed.ptr);
    if (text.find('.') == std::string::npos) text += '.';
    return text;
}

// The "C" locale, so that numbers read the same whatever the process locale says.
locale_t c_locale() {
    // Made on the first call and kept for the life of the process, so callers must not free it.
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return locale;
}

}  // namespace

Text concat_text(const Text& a, const Text& b) {
    Text result;
    result.reserve(a.size() + b.size());
    result += a;
    result += b;
    return result;
}

// Orders by code value, not by language, and reduces the result to -1, 0 or 1.
int compare_text(const Text& a, const Text& b) {
    int order = a.compare(b);
    return (order > 0) - (order < 0);
}

// Keeps the low 16 bits, so a code above 0xFFFF is cut rather than split into a surrogate pair.
Text char_to_text(int code) {
    return Text(1, static_cast<char16_t>(static_cast<unsigned>(code) & 0xFFFFu));
}

Text text_left(const Text& text, int n) {
    if (n <= 0) return Text();
    return text.substr(0, static_cast<std::size_t>(n));
}

// A negative count means "up to the end".
Text text_mid(const Text& text, int start, int count) {
    const std::int64_t length = static_cast<std::int64_t>(text.size());
    std::int64_t first = start;
    // The end is fixed before start is clamped, so places before the text use up part of the
    // count: start 0 and count 3 on "hello" gives "he". 64-bit sums keep start + count from
    // overflowing.
    std::int64_t end = count < 0 ? length + 1 : first + count;
    first = std::max<std::int64_t>(first, 1);
    end = std::min<std::int64_t>(end, length + 1);
    if (first >= end) return Text();
    return text.substr(static_cast<std::size_t>(first - 1), static_cast<std::size_t>(end - first));
}

int text_find(const Text& text, const Text& sub, int start) {
    std::size_t from = start < 1 ? 0 : static_cast<std::size_t>(start) - 1;
    // from may equal the length, where an empty sub is still found: start 4 in "abc" then gives 4.
    if (from > text.size()) return 0;
    std::size_t at = text.find(sub, from);
    return at == Text::npos ? 0 : static_cast<int>(at) + 1;
}

// Strips every code up to 32, control codes included, which is more than is_blank accepts.
Text text_trim(const Text& text) {
    std::size_t first = 0;
    std::size_t end = text.size();
    while (first < end && text[first] <= 32) ++first;
    while (end > first && text[end - 1] <= 32) --end;
    return text.substr(first, end - first);
}

// Empty pieces are kept, so "a,,b" gives "a", "" and "b", and the result holds at least one piece.
// An empty separator would match without advancing, hence the early return.
std::vector<Text> text_split(const Text& text, const Text& separator) {
    std::vector<Text> pieces;
    if (separator.empty()) return {text};
    std::size_t from = 0;
    for (;;) {
        std::size_t at = text.find(separator, from);
        if (at == Text::npos) break;
        pieces.push_back(text.substr(from, at - from));
        from = at + separator.size();
    }
    pieces.push_back(text.substr(from));
    return pieces;
}

Text int_to_text(int value) {
    char buffer[16];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return ascii_to_text(std::string_view(buffer, result.ptr));
}

// Every NaN gives "nan", without a sign: the forms read back as what they show.
Text float_to_text(float value) {
    if (std::isnan(value)) return u"nan";
    if (std::isinf(value)) return value < 0 ? u"-inf" : u"inf";
    return ascii_to_text(format_general_9(static_cast<double>(value)));
}

// Reads blanks, one optional sign and then digits, stopping at the first other code; without
// digits the result is 0.
int text_to_int(const Text& text) {
    std::size_t i = skip_blanks(text);
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) negative = text[i++] == u'-';
    // Unsigned arithmetic wraps modulo 2^32 where int would overflow: "4294967297" gives 1. It
    // also lets "-2147483648" through, whose magnitude does not fit an int.
    std::uint32_t magnitude = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i)
        magnitude = magnitude * 10u + static_cast<std::uint32_t>(text[i] - u'0');
    if (negative) magnitude = 0u - magnitude;
    return static_cast<int>(magnitude);
}

float text_to_float(const Text& text) {
    // No code above 127 can belong to a number, so the 8-bit copy ends at the first one.
    std::string ascii;
    for (char16_t code : text) {
        if (code == 0 || code > 127) break;
        ascii += static_cast<char>(code);
    }
    return static_cast<float>(strtod_l(ascii.c_str(), nullptr, c_locale()));
}

// Keeps the low byte of each code, so codes above 255 do not survive. The caller owns the array
// and must release it with free_cstring, which matches the new[] here.
char* text_to_cstring(const Text& text) {
    char* cstring = new char[text.size() + 1];
    for (std::size_t i = 0; i < text.size(); ++i) cstring[i] = static_cast<char>(text[i] & 0xFF);
    cstring[text.size()] = '\0';
    return cstring;
}

void free_cstring(char* cstring) {
    delete[] cstring;
}

Text cstring_to_text(const char* cstring) {
    Text text;
    if (!cstring) return text;
    // Going through unsigned char keeps bytes above 127 at 128 to 255 instead of sign-extending
    // them to 0xFF80 and up.
    for (const char* p = cstring; *p; ++p) text += static_cast<char16_t>(static_cast<unsigned char>(*p));
    return text;
}

namespace {

constexpr char32_t replacement_char = 0xFFFD;

// The code point of the UTF-8 sequence at utf8[i], advancing i; a malformed,
// overlong or surrogate sequence gives one replacement character per bad byte.
char32_t decode_utf8(std::string_view utf8, std::size_t& i) {
    const unsigned char lead = static_cast<unsigned char>(utf8[i++]);
    if (lead < 0x80) return lead;
    // Trailing bytes the lead announces; 0 here means a stray continuation byte (0x80 to 0xBF).
    int trailing = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
    if (trailing == 0 || lead > 0xF4) return replacement_char;
    char32_t code = lead & (0x3F >> trailing);
    std::size_t j = i;
    for (int n = 0; n < trailing; ++n, ++j) {
        if (j >= utf8.size()) return replacement_char;
        const unsigned char next = static_cast<unsigned char>(utf8[j]);
        if ((next & 0xC0) != 0x80) return replacement_char;
        code = (code << 6) | (next & 0x3F);
    }
    // The least code each sequence length may carry; C0 80 decodes to 0, below 0x80, and is
    // refused as overlong.
    static constexpr char32_t smallest[] = {0, 0x80, 0x800, 0x10000};
    if (code < smallest[trailing] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return replacement_char;
    // The trailing bytes are consumed only on success. After a failure i stands just past the
    // lead, so E2 41 gives a replacement character and then "A".
    i = j;
    return code;
}

void append_utf8(std::string& utf8, char32_t code) {
    if (code < 0x80) {
        utf8 += static_cast<char>(code);
    } else if (code < 0x800) {
        utf8 += static_cast<char>(0xC0 | (code >> 6));
        utf8 += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        utf8 += static_cast<char>(0xE0 | (code >> 12));
        utf8 += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        utf8 += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        utf8 += static_cast<char>(0xF0 | (code >> 18));
        utf8 += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        utf8 += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        utf8 += static_cast<char>(0x80 | (code & 0x3F));
    }
}

bool is_high_surrogate(char32_t code) { return code >= 0xD800 && code <= 0xDBFF; }
bool is_low_surrogate(char32_t code) { return code >= 0xDC00 && code <= 0xDFFF; }

}  // namespace

Text utf8_to_text(std::string_view utf8) {
    Text text;
    // Enough for any input, since no UTF-8 sequence yields more 16-bit codes than it has bytes.
    text.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        char32_t code = decode_utf8(utf8, i);
        if (code < 0x10000) {
            text += static_cast<char16_t>(code);
        } else {
            // The 20 bits left are halved over the pair: 0x1F600 leaves 0xF600, giving 0xD83D and
            // 0xDE00.
            code -= 0x10000;
            text += static_cast<char16_t>(0xD800 + (code >> 10));
            text += static_cast<char16_t>(0xDC00 + (code & 0x3FF));
        }
    }
    return text;
}

// Surrogate pairs become one character; a lone surrogate becomes the replacement character.
std::string text_to_utf8(const Text& text) {
    std::string utf8;
    utf8.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t code = text[i];
        if (is_high_surrogate(code) && i + 1 < text.size() && is_low_surrogate(text[i + 1])) {
            // Undoes the split in utf8_to_text; ++i consumes the low half so that the loop does
            // not meet it as a lone surrogate.
            code = 0x10000 + ((code - 0xD800) << 10) + (text[++i] - 0xDC00);
        } else if (is_high_surrogate(code) || is_low_surrogate(code)) {
            code = replacement_char;
        }
        append_utf8(utf8, code);
    }
    return utf8;
}
