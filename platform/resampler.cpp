#include "platform/resampler_internal.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <optional>
#include <unordered_map>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "platform/display.h"
#include "platform/display_internal.h"

namespace {

// The per-pixel helpers are always inlined: they run for every pixel a picture covers.
// Picture positions in the rows' inner loops are fixed-point numbers with this many
// fraction bits.
constexpr int fraction_bits = 16;
constexpr double fixed_one = 1 << fraction_bits;
constexpr std::int64_t fixed_half = std::int64_t{1} << (fraction_bits - 1);

// Cleared by tests that check the eight-lane code against the four-lane code.
bool eight_lanes_allowed = true;

// Whether the renderer of this display draws on the processor.
struct renderer_kind {
    int generation = -1;
    bool on_processor = false;
};

renderer_kind kind;

// A new renderer is asked afresh.
void follow_display() {
    if (kind.generation == display_generation()) return;
    kind.generation = display_generation();
    kind.on_processor = false;
    SDL_RendererInfo info;
    if (SDL_Renderer* renderer = display_renderer(); renderer && SDL_GetRendererInfo(renderer, &info) == 0)
        kind.on_processor = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

// Picture coordinates as a linear function of target coordinates: the inverse of
// turning by the rotation and scaling about the handle.
struct inverse_map {
    double u_at_origin, v_at_origin;  // at the target point (0, 0)
    double u_per_x, v_per_x;
    double u_per_y, v_per_y;

    double u(double x, double y) const { return u_at_origin + u_per_x * x + u_per_y * y; }
    double v(double x, double y) const { return v_at_origin + v_per_x * x + v_per_y * y; }
};

// Exact values at the quarter turns, so that a picture turned by them lands on whole pixels.
void turn_of(double degrees, double& cosine, double& sine) {
    double turn = std::fmod(degrees, 360);
    if (turn < 0) turn += 360;
    if (turn == 0 || turn == 90 || turn == 180 || turn == 270) {
        int quarter = static_cast<int>(turn / 90);
        constexpr int cosines[] = {1, 0, -1, 0};
        cosine = cosines[quarter];
        sine = cosines[(quarter + 3) % 4];
        return;
    }
    double radians = turn * std::numbers::pi / 180;
    cosine = std::cos(radians);
    sine = std::sin(radians);
}

// On screen (y down) a picture offset (du, dv) from its handle lands at
// (cos sx du - sin sy dv, sin sx du + cos sy dv) from the handle's place: turned clockwise.
inverse_map inverse_of(const resample_source& source, const resample_placement& place) {
    double cosine, sine;
    turn_of(place.rotation, cosine, sine);
    inverse_map map{};
    map.u_per_x = cosine / place.scale_x;
    map.u_per_y = sine / place.scale_x;
    map.v_per_x = -sine / place.scale_y;
    map.v_per_y = cosine / place.scale_y;
    map.u_at_origin = source.handle_x - map.u_per_x * place.x - map.u_per_y * place.y;
    map.v_at_origin = source.handle_y - map.v_per_x * place.x - map.v_per_y * place.y;
    return map;
}

// The whole pixels that the placed picture's corners span, cut to clip; false when empty.
bool covered_area(const resample_source& source, const resample_placement& place, const pixel_area& clip,
                  pixel_area& area) {
    double cosine, sine;
    turn_of(place.rotation, cosine, sine);
    double left = INFINITY, right = -INFINITY, top = INFINITY, bottom = -INFINITY;
    const pixel_area& shown = source.shown;
    for (int corner_u : {shown.x, shown.x + shown.width})
        for (int corner_v : {shown.y, shown.y + shown.height}) {
            double du = (corner_u - source.handle_x) * place.scale_x, dv = (corner_v - source.handle_y) * place.scale_y;
            double x = place.x + cosine * du - sine * dv, y = place.y + sine * du + cosine * dv;
            left = std::min(left, x), right = std::max(right, x);
            top = std::min(top, y), bottom = std::max(bottom, y);
        }
    left = std::max(std::floor(left), static_cast<double>(clip.x));
    top = std::max(std::floor(top), static_cast<double>(clip.y));
    right = std::min(std::ceil(right), static_cast<double>(clip.x) + clip.width);
    bottom = std::min(std::ceil(bottom), static_cast<double>(clip.y) + clip.height);
    if (!(left < right && top < bottom)) return false;
    area = {static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
            static_cast<int>(bottom - top)};
    return true;
}

// One row of the area: where its pixel centres start in the picture and how they step.
struct row_walk {
    double u, v;
    double u_step, v_step;

    [[gnu::always_inline]] bool inside(int step, const pixel_area& shown) const {
        double at_u = u + u_step * step, at_v = v + v_step * step;
        return at_u >= shown.x && at_u < shown.x + shown.width && at_v >= shown.y && at_v < shown.y + shown.height;
    }
};

// Where along a row the pixel centres lie on the shown part of the picture, for every row of
// one drawing: the steps' reciprocals are worked out once, since a division per row and
// axis would cost more than the row's short run.
class span_finder {
public:
    span_finder(const resample_source& source, double u_step, double v_step)
        : shown_(source.shown), u_(source.shown.x, source.shown.width, u_step),
          v_(source.shown.y, source.shown.height, v_step), banded_(source.band.bounded),
          sum_(band_edge(source.band.sum_low), band_size(source.band.sum_low, source.band.sum_high), u_step + v_step),
          difference_(band_edge(source.band.difference_low),
                      band_size(source.band.difference_low, source.band.difference_high), u_step - v_step) {}

    // The pixels of a row of count whose centres lie on the shown part: [origin, end), and
    // of them those that may meet the band: [first, last).
    [[gnu::always_inline]] void span(const row_walk& walk, int count, int& origin, int& end, int& first,
                                     int& last) const {
        double low = 0, high = count;
        u_.narrow(walk.u, low, high);
        v_.narrow(walk.v, low, high);
        origin = end = first = last = 0;
        if (!(low <= high)) return;
        // The estimate is a pixel wide either way; the covered pixels of a row are one run,
        // which the exact test finds from it.
        estimate(low, high, count, origin, end);
        // The band's margin holds the estimate's pixel either way.
        int band_first = 0, band_last = count;
        if (banded_) {
            sum_.narrow(walk.u + walk.v, low, high);
            difference_.narrow(walk.u - walk.v, low, high);
            // A row that misses the band draws nothing, wherever its run lies.
            if (!(low <= high)) return;
            estimate(low, high, count, band_first, band_last);
        }
        while (origin < end && !walk.inside(origin, shown_)) ++origin;
        // The run ends at most two pixels before the estimate's end, so a band that stops
        // three before it needs no exact end.
        if (band_last > end - 3)
            while (end > origin && !walk.inside(end - 1, shown_)) --end;
        first = std::clamp(band_first, origin, end), last = std::clamp(band_last, first, end);
    }

private:
    // One axis: the real steps t at which start + t step lies in [edge, edge + size].
    struct axis {
        double edge, size, step, per_step;

        axis(int edge, int size, double step)
            : edge(edge), size(size), step(step), per_step(step == 0 ? 0 : 1 / step) {}

        // Narrows [low, high] to those steps for the row starting at start.
        [[gnu::always_inline]] void narrow(double start, double& low, double& high) const {
            double from_edge = start - edge;
            if (step == 0) {
                if (!(from_edge >= 0 && from_edge < size)) high = low - 1;
                return;
            }
            double a = -from_edge * per_step, b = (size - from_edge) * per_step;
            if (step < 0) std::swap(a, b);
            low = std::max(low, a);
            high = std::min(high, b);
        }
    };

    // A pixel (x, y) is sampled from positions whose u + v lies in [x + y - 1, x + y + 3) and
    // u - v in (x - y - 2, x - y + 2), smooth or not; one pixel more either way holds the
    // positions' fixed-point rounding, so that every position left out samples clear pixels.
    static int band_edge(int low) { return low - 3; }
    static int band_size(int low, int high) { return high - low + 7; }

    // [low, high] widened to whole pixels and a pixel either way, within [0, count], where
    // truncation rounds down.
    [[gnu::always_inline]] static void estimate(double low, double high, int count, int& first, int& last) {
        int low_whole = static_cast<int>(low);
        first = std::max(0, low_whole + (low_whole < low ? 1 : 0) - 1);
        last = std::min(count, static_cast<int>(high) + 2);
    }

    pixel_area shown_;
    axis u_, v_;
    bool banded_;
    axis sum_, difference_;
};

struct picture_view {
    const std::uint32_t* pixels;
    int width, height;
};

// What the rows of one drawing share: their steps in fixed point, and whether their runs
// may take eight lanes at a time.
struct row_plan {
    std::int64_t u_step, v_step;
    bool eight_lanes;
};

// The pixel under the fixed-point position.
[[gnu::always_inline]] inline std::uint32_t nearest(const picture_view& picture, std::int64_t u, std::int64_t v) {
    int x = std::clamp(static_cast<int>(u >> fraction_bits), 0, picture.width - 1);
    int y = std::clamp(static_cast<int>(v >> fraction_bits), 0, picture.height - 1);
    return picture.pixels[static_cast<std::size_t>(y) * picture.width + x];
}

// The pixel under a fixed-point position known to lie on the picture.
[[gnu::always_inline]] inline std::uint32_t nearest_inside(const picture_view& picture, std::int64_t u,
                                                           std::int64_t v) {
    return picture.pixels[static_cast<std::size_t>(v >> fraction_bits) * picture.width +
                          static_cast<std::size_t>(u >> fraction_bits)];
}

// A pixel's four channels, 16 bits apart, so that one multiplication weighs them all.
[[gnu::always_inline]] inline std::uint64_t spread(std::uint32_t pixel) {
    return (pixel & 0x00FF00FFu) | std::uint64_t{pixel & 0xFF00FF00u} << 24;
}

[[gnu::always_inline]] inline std::uint32_t gathered(std::uint64_t lanes) {
    return static_cast<std::uint32_t>((lanes & 0x00FF00FFu) | (lanes >> 24 & 0xFF00FF00u));
}

// a and b mixed, b weighing weight / 256.
[[gnu::always_inline]] inline std::uint64_t mix(std::uint64_t a, std::uint64_t b, std::uint64_t weight) {
    return (a * (256 - weight) + b * weight) >> 8 & 0x00FF00FF00FF00FFu;
}

// The four pixels around the fixed-point position, mixed by its distance from their
// centres; past the picture's edge its outermost pixels continue.
[[gnu::always_inline]] inline std::uint32_t between(const picture_view& picture, std::int64_t u, std::int64_t v) {
    std::int64_t from_u = u - fixed_half, from_v = v - fixed_half;
    int x = static_cast<int>(from_u >> fraction_bits), y = static_cast<int>(from_v >> fraction_bits);
    auto weight_x = static_cast<std::uint64_t>(from_u >> (fraction_bits - 8) & 0xFF);
    auto weight_y = static_cast<std::uint64_t>(from_v >> (fraction_bits - 8) & 0xFF);
    int left = x, right = x + 1, top = y, bottom = y + 1;
    // Most positions lie inside, away from the edge pixels.
    if (static_cast<unsigned>(x) >= static_cast<unsigned>(picture.width - 1) ||
        static_cast<unsigned>(y) >= static_cast<unsigned>(picture.height - 1)) {
        left = std::clamp(x, 0, picture.width - 1), right = std::clamp(x + 1, 0, picture.width - 1);
        top = std::clamp(y, 0, picture.height - 1), bottom = std::clamp(y + 1, 0, picture.height - 1);
    }
    const std::uint32_t* upper = picture.pixels + static_cast<std::size_t>(top) * picture.width;
    const std::uint32_t* lower = picture.pixels + static_cast<std::size_t>(bottom) * picture.width;
    std::uint64_t above = mix(spread(upper[left]), spread(upper[right]), weight_x);
    std::uint64_t below = mix(spread(lower[left]), spread(lower[right]), weight_x);
    return gathered(mix(above, below, weight_y));
}

// A step longer than any picture leaves at most one pixel of a run on it, so steps held
// at this length change nothing while no sum of them can overflow.
constexpr double longest_step = 1e12;

// Rounded half away from zero as llround rounds, without its library call: the rest after
// the whole part is exact, and doubles from 2^52 on are whole already.
[[gnu::always_inline]] inline std::int64_t fixed(double value) {
    double scaled = std::clamp(value, -longest_step, longest_step) * fixed_one;
    if (scaled != scaled) return 0;
    auto whole = static_cast<std::int64_t>(scaled);
    double rest = scaled - static_cast<double>(whole);
    return whole + (rest >= 0.5 ? 1 : 0) - (rest <= -0.5 ? 1 : 0);
}

// Each lane of x (lanes 16 bits apart, each below 65535) divided by 255.
[[gnu::always_inline]] inline std::uint64_t lanes_by_255(std::uint64_t x) {
    return ((x + (x >> 8 & 0x00FF00FF00FF00FFu) + 0x0001000100010001u) >> 8) & 0x00FF00FF00FF00FFu;
}

// The pixel tinted by the colour and weighed by the global alpha.
[[gnu::always_inline]] inline std::uint32_t tinted(std::uint32_t pixel, const resample_pen& pen) {
    std::uint32_t alpha = (pixel >> 24) * pen.alpha / 255, red = (pixel >> 16 & 0xFF) * pen.red / 255;
    std::uint32_t green = (pixel >> 8 & 0xFF) * pen.green / 255, blue = (pixel & 0xFF) * pen.blue / 255;
    return alpha << 24 | red << 16 | green << 8 | blue;
}

// Mixed by alpha in the renderer's own arithmetic for a plain picture copy.
[[gnu::always_inline]] inline std::uint32_t blended(std::uint32_t source, std::uint32_t target) {
    std::uint32_t alpha = source >> 24;
    if (alpha == 255) return source;
    std::uint32_t red_blue = target & 0x00FF00FFu, green = target & 0xFF00u;
    red_blue = (red_blue + (((source & 0x00FF00FFu) - red_blue) * alpha >> 8)) & 0x00FF00FFu;
    green = (green + (((source & 0xFF00u) - green) * alpha >> 8)) & 0xFF00u;
    std::uint32_t target_alpha = alpha + ((target >> 24) * (alpha ^ 0xFF) >> 8);
    return target_alpha << 24 | red_blue | green;
}

// The colour weighed by alpha added to the target's, each channel held at 255.
[[gnu::always_inline]] inline std::uint32_t added(std::uint32_t source, std::uint32_t target) {
    std::uint32_t alpha = source >> 24;
    std::uint64_t colour = spread(source & 0xFFFFFFu);
    if (alpha != 255) colour = lanes_by_255(colour * alpha);
    std::uint64_t sum = colour + spread(target & 0xFFFFFFu);
    std::uint64_t over = sum & 0x0100010001000100u;
    sum = (sum | (over - (over >> 8))) & 0x00FF00FF00FF00FFu;
    return (target & 0xFF000000u) | gathered(sum);
}

// The colours multiplied channel by channel; the target keeps its alpha.
[[gnu::always_inline]] inline std::uint32_t multiplied(std::uint32_t source, std::uint32_t target) {
    std::uint32_t red = (source >> 16 & 0xFF) * (target >> 16 & 0xFF) / 255;
    std::uint32_t green = (source >> 8 & 0xFF) * (target >> 8 & 0xFF) / 255;
    std::uint32_t blue = (source & 0xFF) * (target & 0xFF) / 255;
    return (target & 0xFF000000u) | red << 16 | green << 8 | blue;
}

template <mixing way>
[[gnu::always_inline]] inline std::uint32_t mixed(std::uint32_t source, std::uint32_t target) {
    if constexpr (way == mixing::replace) return source;
    if constexpr (way == mixing::blend) return blended(source, target);
    if constexpr (way == mixing::add) return added(source, target);
    if constexpr (way == mixing::multiply) return multiplied(source, target);
}

// How much of the pen a run applies: nothing (white at full alpha), the global alpha
// alone (white), or colour and alpha.
enum class tinting { none, alpha, colour };

template <tinting tint>
[[gnu::always_inline]] inline std::uint32_t pen_applied(std::uint32_t pixel, const resample_pen& pen) {
    if constexpr (tint == tinting::none) return pixel;
    if constexpr (tint == tinting::alpha) return ((pixel >> 24) * pen.alpha / 255) << 24 | (pixel & 0xFFFFFFu);
    if constexpr (tint == tinting::colour) return tinted(pixel, pen);
}

// A run's first position and its steps in fixed point.
struct fixed_run {
    std::int64_t u, v, u_step, v_step;
};

// The positions of a row's pixels are rounded to fixed point at the row's origin and
// stepped from there; a run that starts later, past clear pixels, steps on from the origin
// to land where the row's walk would.
[[gnu::always_inline]] inline fixed_run fixed_run_of(const row_walk& walk, int origin, int first, const row_plan& plan) {
    std::int64_t u = fixed(walk.u + walk.u_step * origin), v = fixed(walk.v + walk.v_step * origin);
    return {u + plan.u_step * (first - origin), v + plan.v_step * (first - origin), plan.u_step, plan.v_step};
}

template <std::uint32_t (*sample)(const picture_view&, std::int64_t, std::int64_t), mixing way, tinting tint>
void mix_run(const picture_view& picture, const fixed_run& run, int first, int last, const resample_pen& pen,
             std::uint32_t* row) {
    std::int64_t u = run.u, v = run.v, u_step = run.u_step, v_step = run.v_step;
    for (int i = first; i < last; ++i, u += u_step, v += v_step) {
        std::uint32_t pixel = sample(picture, u, v);
        pixel = pen_applied<tint>(pixel, pen);
        // A clear pixel changes nothing where alpha weighs the colour.
        if (way != mixing::replace && way != mixing::multiply && pixel < 0x01000000u) continue;
        row[i] = mixed<way>(pixel, row[i]);
    }
}

#if defined(__SSE2__)
// The pen and the mixing done four pixels at a time, each channel in a 16-bit lane, in
// exactly the arithmetic of the one-pixel helpers above.
struct wide_pen {
    __m128i tint;  // alpha, red, green, blue for two pixels
    __m128i one = _mm_set1_epi16(1);
    __m128i lanes_257 = _mm_set1_epi16(257);
    __m128i zero = _mm_setzero_si128();
    __m128i alpha_byte = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    __m128i alpha_lane = _mm_set_epi16(1, 0, 0, 0, 1, 0, 0, 0);
    __m128i lanes_256 = _mm_set1_epi16(256);
    __m128i alpha_lane_mask = _mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0);
    __m128i alpha_lane_256 = _mm_set_epi16(256, 0, 0, 0, 256, 0, 0, 0);

    explicit wide_pen(const resample_pen& pen)
        : tint(_mm_set_epi16(static_cast<short>(pen.alpha), static_cast<short>(pen.red),
                             static_cast<short>(pen.green), static_cast<short>(pen.blue),
                             static_cast<short>(pen.alpha), static_cast<short>(pen.red),
                             static_cast<short>(pen.green), static_cast<short>(pen.blue))) {}

    // Each lane (at most 255 x 255) divided by 255: (x + 1) 257 / 65536 is exact there.
    [[gnu::always_inline]] __m128i by_255(__m128i x) const {
        return _mm_mulhi_epu16(_mm_add_epi16(x, one), lanes_257);
    }

    // Each pixel's alpha in all four of its lanes.
    [[gnu::always_inline]] static __m128i alpha_of(__m128i lanes) {
        return _mm_shufflehi_epi16(_mm_shufflelo_epi16(lanes, 0xFF), 0xFF);
    }

    // A pen of white at full alpha multiplies by 255 / 255 and so changes nothing.
    [[gnu::always_inline]] __m128i tinted(__m128i pixels) const {
        __m128i low = by_255(_mm_mullo_epi16(_mm_unpacklo_epi8(pixels, zero), tint));
        __m128i high = by_255(_mm_mullo_epi16(_mm_unpackhi_epi8(pixels, zero), tint));
        return _mm_packus_epi16(low, high);
    }

    // The colour weighed by alpha (255 / 255 at full alpha) added, each channel held at 255.
    [[gnu::always_inline]] __m128i added(__m128i source, __m128i target) const {
        __m128i low = _mm_unpacklo_epi8(source, zero), high = _mm_unpackhi_epi8(source, zero);
        low = by_255(_mm_mullo_epi16(low, alpha_of(low)));
        high = by_255(_mm_mullo_epi16(high, alpha_of(high)));
        __m128i colour = _mm_andnot_si128(alpha_byte, _mm_packus_epi16(low, high));
        return _mm_adds_epu8(target, colour);
    }

    // Each channel t (256 - a) + s a over 256, and alpha a + t (255 - a) / 256, as one sum
    // whose alpha lane weighs the target by one less and takes 256 for the source.
    [[gnu::always_inline]] __m128i blended_lanes(__m128i source, __m128i target) const {
        __m128i alpha = alpha_of(source);
        __m128i target_weight = _mm_sub_epi16(_mm_sub_epi16(lanes_256, alpha), alpha_lane);
        __m128i source_lanes = _mm_or_si128(_mm_andnot_si128(alpha_lane_mask, source), alpha_lane_256);
        return _mm_srli_epi16(
            _mm_add_epi16(_mm_mullo_epi16(target, target_weight), _mm_mullo_epi16(source_lanes, alpha)), 8);
    }

    // Opaque pixels are written over the target and clear ones leave it.
    [[gnu::always_inline]] __m128i blended(__m128i source, __m128i target) const {
        __m128i low = blended_lanes(_mm_unpacklo_epi8(source, zero), _mm_unpacklo_epi8(target, zero));
        __m128i high = blended_lanes(_mm_unpackhi_epi8(source, zero), _mm_unpackhi_epi8(target, zero));
        __m128i mixed = _mm_packus_epi16(low, high);
        __m128i alpha = _mm_and_si128(source, alpha_byte);
        __m128i opaque = _mm_cmpeq_epi32(alpha, alpha_byte), clear = _mm_cmpeq_epi32(alpha, zero);
        __m128i kept = _mm_or_si128(_mm_and_si128(source, opaque), _mm_and_si128(target, clear));
        return _mm_or_si128(kept, _mm_andnot_si128(_mm_or_si128(opaque, clear), mixed));
    }

    // White at full alpha changes nothing, so it is not applied at all.
    template <mixing way, tinting tint>
    [[gnu::always_inline]] __m128i mixed(__m128i source, __m128i target) const {
        if constexpr (tint != tinting::none) source = tinted(source);
        if constexpr (way == mixing::add) return added(source, target);
        if constexpr (way == mixing::blend) return blended(source, target);
    }
};

template <mixing way, tinting tint>
void mix_sampled(const std::uint32_t* sampled, int count, const wide_pen& pen, std::uint32_t* row) {
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        __m128i source = _mm_loadu_si128(reinterpret_cast<const __m128i*>(sampled + i));
        // The clear margins of smoke and fire leave the target as it is.
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(source, pen.alpha_byte), pen.zero)) == 0xFFFF) continue;
        __m128i* target = reinterpret_cast<__m128i*>(row + i);
        _mm_storeu_si128(target, pen.mixed<way, tint>(source, _mm_loadu_si128(target)));
    }
    if (i == count) return;
    std::uint32_t source[4] = {}, target[4] = {};
    std::copy(sampled + i, sampled + count, source);
    std::copy(row + i, row + count, target);
    __m128i* wide = reinterpret_cast<__m128i*>(target);
    _mm_storeu_si128(wide, pen.mixed<way, tint>(_mm_loadu_si128(reinterpret_cast<const __m128i*>(source)),
                                                _mm_loadu_si128(wide)));
    std::copy(target, target + (count - i), row + i);
}

// between, with the four pixels' channels in 16-bit lanes: the left and right pixels of
// both rows weighed at once, then the two rows.
[[gnu::always_inline]] inline std::uint32_t between_wide(const picture_view& picture, std::int64_t u,
                                                         std::int64_t v) {
    std::int64_t from_u = u - fixed_half, from_v = v - fixed_half;
    int x = static_cast<int>(from_u >> fraction_bits), y = static_cast<int>(from_v >> fraction_bits);
    if (static_cast<unsigned>(x) >= static_cast<unsigned>(picture.width - 1) ||
        static_cast<unsigned>(y) >= static_cast<unsigned>(picture.height - 1))
        return between(picture, u, v);
    auto weight_x = static_cast<short>(from_u >> (fraction_bits - 8) & 0xFF);
    auto weight_y = static_cast<short>(from_v >> (fraction_bits - 8) & 0xFF);
    const std::uint32_t* upper = picture.pixels + static_cast<std::size_t>(y) * picture.width + x;
    __m128i zero = _mm_setzero_si128();
    __m128i top = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(upper)), zero);
    __m128i bottom =
        _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(upper + picture.width)), zero);
    auto left = static_cast<short>(256 - weight_x), up = static_cast<short>(256 - weight_y);
    __m128i across = _mm_set_epi16(weight_x, weight_x, weight_x, weight_x, left, left, left, left);
    top = _mm_mullo_epi16(top, across);
    bottom = _mm_mullo_epi16(bottom, across);
    __m128i rows = _mm_srli_epi16(_mm_add_epi16(_mm_unpacklo_epi64(top, bottom), _mm_unpackhi_epi64(top, bottom)), 8);
    rows = _mm_mullo_epi16(rows, _mm_set_epi16(weight_y, weight_y, weight_y, weight_y, up, up, up, up));
    rows = _mm_srli_epi16(_mm_add_epi16(rows, _mm_srli_si128(rows, 8)), 8);
    return static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(rows, rows)));
}

// Added and alpha-mixed runs are sampled a stretch at a time and mixed four pixels at once.
constexpr int stretch = 64;

// Whether both ends of a run, and so all of it, lie on the picture.
bool run_inside(const picture_view& picture, std::int64_t u, std::int64_t v, std::int64_t u_step,
                std::int64_t v_step, int steps) {
    auto on = [](std::int64_t at, int size) { return at >= 0 && (at >> fraction_bits) < size; };
    return on(u, picture.width) && on(v, picture.height) && on(u + u_step * steps, picture.width) &&
           on(v + v_step * steps, picture.height);
}

template <std::uint32_t (*sample)(const picture_view&, std::int64_t, std::int64_t), mixing way, tinting tint>
void mix_run_wide(const picture_view& picture, const fixed_run& run, int first, int last,
                  const resample_pen& pen, std::uint32_t* row) {
    wide_pen wide(pen);
    std::int64_t u = run.u, v = run.v, u_step = run.u_step, v_step = run.v_step;
    std::uint32_t sampled[stretch];
    if (first < last && sample == nearest && run_inside(picture, u, v, u_step, v_step, last - first - 1)) {
        for (int i = first; i < last; i += stretch) {
            int count = std::min(stretch, last - i);
            for (int k = 0; k < count; ++k, u += u_step, v += v_step) sampled[k] = nearest_inside(picture, u, v);
            mix_sampled<way, tint>(sampled, count, wide, row + i);
        }
        return;
    }
    for (int i = first; i < last; i += stretch) {
        int count = std::min(stretch, last - i);
        for (int k = 0; k < count; ++k, u += u_step, v += v_step) sampled[k] = sample(picture, u, v);
        mix_sampled<way, tint>(sampled, count, wide, row + i);
    }
}
#endif

#if defined(__x86_64__)
// The same runs eight pixels at a time where the processor has AVX2, in exactly the
// arithmetic of the four-pixel code: every lane holds what a lane of it holds.
#define AVX2_CODE [[gnu::target("avx2")]]
#define AVX2_INLINE [[gnu::target("avx2"), gnu::always_inline]] inline

struct wider_pen {
    __m256i tint;
    __m256i one = _mm256_set1_epi16(1);
    __m256i lanes_257 = _mm256_set1_epi16(257);
    __m256i zero = _mm256_setzero_si256();
    __m256i alpha_byte = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    __m256i alpha_lane = _mm256_set_epi16(1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0);
    __m256i lanes_256 = _mm256_set1_epi16(256);
    __m256i alpha_lane_mask = _mm256_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0, -1, 0, 0, 0, -1, 0, 0, 0);
    __m256i alpha_lane_256 = _mm256_set_epi16(256, 0, 0, 0, 256, 0, 0, 0, 256, 0, 0, 0, 256, 0, 0, 0);

    __m256i alpha_tint;  // the global alpha in every lane

    AVX2_CODE explicit wider_pen(const resample_pen& pen)
        : tint(_mm256_broadcastsi128_si256(wide_pen(pen).tint)),
          alpha_tint(_mm256_set1_epi16(static_cast<short>(pen.alpha))) {}

    AVX2_INLINE __m256i by_255(__m256i x) const {
        return _mm256_mulhi_epu16(_mm256_add_epi16(x, one), lanes_257);
    }

    AVX2_INLINE static __m256i alpha_of(__m256i lanes) {
        return _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(lanes, 0xFF), 0xFF);
    }

    AVX2_INLINE __m256i tinted(__m256i pixels) const {
        __m256i low = by_255(_mm256_mullo_epi16(_mm256_unpacklo_epi8(pixels, zero), tint));
        __m256i high = by_255(_mm256_mullo_epi16(_mm256_unpackhi_epi8(pixels, zero), tint));
        return _mm256_packus_epi16(low, high);
    }

    // The source's channels in 16-bit lanes weighed by their alpha.
    AVX2_INLINE __m256i weighed(__m256i lanes) const { return by_255(_mm256_mullo_epi16(lanes, alpha_of(lanes))); }

    // A tinted source is added without packing it between: its lanes stay below 256.
    template <tinting tint>
    AVX2_INLINE __m256i added(__m256i source, __m256i target) const {
        __m256i low = _mm256_unpacklo_epi8(source, zero), high = _mm256_unpackhi_epi8(source, zero);
        if constexpr (tint != tinting::none) {
            low = by_255(_mm256_mullo_epi16(low, this->tint));
            high = by_255(_mm256_mullo_epi16(high, this->tint));
        }
        __m256i colour = _mm256_andnot_si256(alpha_byte, _mm256_packus_epi16(weighed(low), weighed(high)));
        return _mm256_adds_epu8(target, colour);
    }

    // added for pictures whose every pixel is opaque or clear black: an opaque pixel's tinted
    // alpha is the global alpha, and a clear one adds nothing however it is weighed.
    template <tinting tint>
    AVX2_INLINE __m256i added_opaque_or_clear(__m256i source, __m256i target) const {
        if constexpr (tint == tinting::none) return _mm256_adds_epu8(target, _mm256_andnot_si256(alpha_byte, source));
        __m256i low = _mm256_unpacklo_epi8(source, zero), high = _mm256_unpackhi_epi8(source, zero);
        if constexpr (tint == tinting::colour) {
            low = by_255(_mm256_mullo_epi16(low, this->tint));
            high = by_255(_mm256_mullo_epi16(high, this->tint));
        }
        low = by_255(_mm256_mullo_epi16(low, alpha_tint));
        high = by_255(_mm256_mullo_epi16(high, alpha_tint));
        return _mm256_adds_epu8(target, _mm256_andnot_si256(alpha_byte, _mm256_packus_epi16(low, high)));
    }

    AVX2_INLINE __m256i blended_lanes(__m256i source, __m256i target) const {
        __m256i alpha = alpha_of(source);
        __m256i target_weight = _mm256_sub_epi16(_mm256_sub_epi16(lanes_256, alpha), alpha_lane);
        __m256i source_lanes = _mm256_or_si256(_mm256_andnot_si256(alpha_lane_mask, source), alpha_lane_256);
        return _mm256_srli_epi16(
            _mm256_add_epi16(_mm256_mullo_epi16(target, target_weight), _mm256_mullo_epi16(source_lanes, alpha)),
            8);
    }

    AVX2_INLINE __m256i blended(__m256i source, __m256i target) const {
        __m256i low = blended_lanes(_mm256_unpacklo_epi8(source, zero), _mm256_unpacklo_epi8(target, zero));
        __m256i high = blended_lanes(_mm256_unpackhi_epi8(source, zero), _mm256_unpackhi_epi8(target, zero));
        __m256i mixed = _mm256_packus_epi16(low, high);
        __m256i alpha = _mm256_and_si256(source, alpha_byte);
        __m256i opaque = _mm256_cmpeq_epi32(alpha, alpha_byte), clear = _mm256_cmpeq_epi32(alpha, zero);
        __m256i kept = _mm256_or_si256(_mm256_and_si256(source, opaque), _mm256_and_si256(target, clear));
        return _mm256_or_si256(kept, _mm256_andnot_si256(_mm256_or_si256(opaque, clear), mixed));
    }

    template <mixing way, tinting tint, bool opaque_or_clear = false>
    AVX2_INLINE __m256i mixed(__m256i source, __m256i target) const {
        if constexpr (way == mixing::add && opaque_or_clear) return added_opaque_or_clear<tint>(source, target);
        if constexpr (way == mixing::add) return added<tint>(source, target);
        if constexpr (tint != tinting::none) source = tinted(source);
        if constexpr (way == mixing::blend) return blended(source, target);
    }
};

// The lanes below count set, the others clear.
AVX2_INLINE __m256i lanes_below(int count) {
    return _mm256_cmpgt_epi32(_mm256_set1_epi32(count), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
}

// Positions on pictures up to this size, and steps up to this length, fit 32-bit lanes even
// eight steps on.
constexpr std::int64_t widest_lane_picture = 1 << 13;
constexpr std::int64_t longest_lane_step = std::int64_t{1} << 27;

struct lane_steps {
    __m256i u, v;  // the eight positions of a block
    __m256i u_step, v_step;  // eight steps on
};

// The pixel index y width + x of eight positions on the picture, in one multiply-add of the
// whole parts (each below 2^13) side by side in 16-bit halves.
AVX2_INLINE __m256i index_eight(const picture_view& picture, __m256i u, __m256i v) {
    __m256i whole_parts = _mm256_blend_epi16(_mm256_srli_epi32(v, fraction_bits), u, 0xAA);
    return _mm256_madd_epi16(whole_parts, _mm256_set1_epi32(picture.width | 1 << 16));
}

// nearest_inside for eight positions on the picture.
AVX2_INLINE __m256i nearest_eight(const picture_view& picture, __m256i u, __m256i v) {
    return _mm256_i32gather_epi32(reinterpret_cast<const int*>(picture.pixels), index_eight(picture, u, v), 4);
}

// Each pixel's 8-bit weight in the four 16-bit lanes of its channels, for the pixels that
// unpacking the low (or high) half of each 128-bit lane gives.
AVX2_INLINE __m256i weights_low(__m256i weights) {
    __m256i pairs = _mm256_or_si256(weights, _mm256_slli_epi32(weights, 16));
    return _mm256_unpacklo_epi32(pairs, pairs);
}

AVX2_INLINE __m256i weights_high(__m256i weights) {
    __m256i pairs = _mm256_or_si256(weights, _mm256_slli_epi32(weights, 16));
    return _mm256_unpackhi_epi32(pairs, pairs);
}

// a and b mixed in 16-bit lanes, b weighing weight / 256.
AVX2_INLINE __m256i mix_lanes(__m256i a, __m256i b, __m256i weight) {
    __m256i other = _mm256_sub_epi16(_mm256_set1_epi16(256), weight);
    return _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(a, other), _mm256_mullo_epi16(b, weight)), 8);
}

// Eight pixels mixed from their four neighbours by the positions' distances from them
// (less half a pixel, in fixed point), in the arithmetic of between.
AVX2_INLINE __m256i neighbours_mixed(__m256i top_left, __m256i top_right, __m256i bottom_left, __m256i bottom_right,
                                     __m256i from_u, __m256i from_v) {
    __m256i byte = _mm256_set1_epi32(0xFF);
    __m256i weight_x = _mm256_and_si256(_mm256_srai_epi32(from_u, fraction_bits - 8), byte);
    __m256i weight_y = _mm256_and_si256(_mm256_srai_epi32(from_v, fraction_bits - 8), byte);
    __m256i zero = _mm256_setzero_si256();
    __m256i across = weights_low(weight_x), down = weights_low(weight_y);
    __m256i above = mix_lanes(_mm256_unpacklo_epi8(top_left, zero), _mm256_unpacklo_epi8(top_right, zero), across);
    __m256i below =
        mix_lanes(_mm256_unpacklo_epi8(bottom_left, zero), _mm256_unpacklo_epi8(bottom_right, zero), across);
    __m256i low = mix_lanes(above, below, down);
    across = weights_high(weight_x), down = weights_high(weight_y);
    above = mix_lanes(_mm256_unpackhi_epi8(top_left, zero), _mm256_unpackhi_epi8(top_right, zero), across);
    below = mix_lanes(_mm256_unpackhi_epi8(bottom_left, zero), _mm256_unpackhi_epi8(bottom_right, zero), across);
    return _mm256_packus_epi16(low, mix_lanes(above, below, down));
}

// between for eight positions whose four neighbours all lie on the picture.
// Four side-by-side pixel pairs, each read as one 64-bit word from where an index points.
AVX2_INLINE __m256i pairs_at(const std::uint32_t* pixels, const int* index) {
    std::int64_t pair[4];
    for (int j = 0; j < 4; ++j) std::memcpy(&pair[j], pixels + index[j], sizeof pair[j]);
    return _mm256_set_epi64x(pair[3], pair[2], pair[1], pair[0]);
}

// between for eight positions whose four neighbours all lie on the picture. Each row's two
// neighbours are read as one pair, which gathers would read one by one; splitting pairs
// into left and right pixels leaves the eight in the order 0 1 4 5 2 3 6 7, which the
// weights follow and the result is put back from.
AVX2_INLINE __m256i between_eight(const picture_view& picture, __m256i u, __m256i v) {
    constexpr int swap_middle = 0xD8;  // 64-bit blocks 0 2 1 3: its own inverse
    __m256i half = _mm256_set1_epi32(static_cast<int>(fixed_half));
    __m256i from_u = _mm256_sub_epi32(u, half), from_v = _mm256_sub_epi32(v, half);
    alignas(32) int index[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(index), index_eight(picture, from_u, from_v));
    __m256 top_first = _mm256_castsi256_ps(pairs_at(picture.pixels, index));
    __m256 top_second = _mm256_castsi256_ps(pairs_at(picture.pixels, index + 4));
    const std::uint32_t* lower = picture.pixels + picture.width;
    __m256 bottom_first = _mm256_castsi256_ps(pairs_at(lower, index));
    __m256 bottom_second = _mm256_castsi256_ps(pairs_at(lower, index + 4));
    __m256i top_left = _mm256_castps_si256(_mm256_shuffle_ps(top_first, top_second, 0x88));
    __m256i top_right = _mm256_castps_si256(_mm256_shuffle_ps(top_first, top_second, 0xDD));
    __m256i bottom_left = _mm256_castps_si256(_mm256_shuffle_ps(bottom_first, bottom_second, 0x88));
    __m256i bottom_right = _mm256_castps_si256(_mm256_shuffle_ps(bottom_first, bottom_second, 0xDD));
    from_u = _mm256_permute4x64_epi64(from_u, swap_middle), from_v = _mm256_permute4x64_epi64(from_v, swap_middle);
    return _mm256_permute4x64_epi64(
        neighbours_mixed(top_left, top_right, bottom_left, bottom_right, from_u, from_v), swap_middle);
}

// Each lane held within 0 and last.
AVX2_INLINE __m256i held(__m256i at, __m256i last) {
    return _mm256_min_epi32(_mm256_max_epi32(at, _mm256_setzero_si256()), last);
}

// between for eight positions anywhere: past the picture's edge its outermost pixels
// continue, so each neighbour is read on its own.
AVX2_INLINE __m256i between_eight_at_edges(const picture_view& picture, __m256i u, __m256i v) {
    __m256i half = _mm256_set1_epi32(static_cast<int>(fixed_half)), one = _mm256_set1_epi32(1);
    __m256i last_x = _mm256_set1_epi32(picture.width - 1), last_y = _mm256_set1_epi32(picture.height - 1);
    __m256i from_u = _mm256_sub_epi32(u, half), from_v = _mm256_sub_epi32(v, half);
    __m256i x = _mm256_srai_epi32(from_u, fraction_bits), y = _mm256_srai_epi32(from_v, fraction_bits);
    __m256i left = held(x, last_x), right = held(_mm256_add_epi32(x, one), last_x);
    __m256i top = _mm256_mullo_epi32(held(y, last_y), _mm256_set1_epi32(picture.width));
    __m256i bottom = _mm256_mullo_epi32(held(_mm256_add_epi32(y, one), last_y), _mm256_set1_epi32(picture.width));
    const auto* pixels = reinterpret_cast<const int*>(picture.pixels);
    __m256i top_left = _mm256_i32gather_epi32(pixels, _mm256_add_epi32(top, left), 4);
    __m256i top_right = _mm256_i32gather_epi32(pixels, _mm256_add_epi32(top, right), 4);
    __m256i bottom_left = _mm256_i32gather_epi32(pixels, _mm256_add_epi32(bottom, left), 4);
    __m256i bottom_right = _mm256_i32gather_epi32(pixels, _mm256_add_epi32(bottom, right), 4);
    return neighbours_mixed(top_left, top_right, bottom_left, bottom_right, from_u, from_v);
}

// Whether all eight positions have their four neighbours on the picture.
AVX2_INLINE bool all_inner(const picture_view& picture, __m256i u, __m256i v) {
    __m256i half = _mm256_set1_epi32(static_cast<int>(fixed_half));
    __m256i x = _mm256_srai_epi32(_mm256_sub_epi32(u, half), fraction_bits);
    __m256i y = _mm256_srai_epi32(_mm256_sub_epi32(v, half), fraction_bits);
    __m256i below_zero = _mm256_or_si256(_mm256_cmpgt_epi32(_mm256_setzero_si256(), x),
                                         _mm256_cmpgt_epi32(_mm256_setzero_si256(), y));
    __m256i past_edge = _mm256_or_si256(_mm256_cmpgt_epi32(x, _mm256_set1_epi32(picture.width - 2)),
                                        _mm256_cmpgt_epi32(y, _mm256_set1_epi32(picture.height - 2)));
    return _mm256_testz_si256(_mm256_or_si256(below_zero, past_edge), _mm256_or_si256(below_zero, past_edge));
}

// mix_run_wide, sampling eight positions at once where the whole run lies on the picture.

// Eight pixels sampled from eight positions on the picture.
template <bool smooth>
AVX2_INLINE __m256i sampled_eight(const picture_view& picture, const lane_steps& at) {
    if constexpr (smooth) {
        if (all_inner(picture, at.u, at.v)) return between_eight(picture, at.u, at.v);
        return between_eight_at_edges(picture, at.u, at.v);
    } else {
        return nearest_eight(picture, at.u, at.v);
    }
}

// What the runs of one drawing share in the eight-lane code: the pen, and the lanes'
// offsets from a block's first position.
struct eight_lane_plan {
    wider_pen pen;
    __m256i u_offsets, v_offsets;
    __m256i u_block, v_block;  // eight steps on

    AVX2_CODE eight_lane_plan(const resample_pen& pen, const row_plan& plan)
        : pen(pen),
          u_offsets(_mm256_mullo_epi32(_mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7),
                                       _mm256_set1_epi32(static_cast<int>(plan.u_step)))),
          v_offsets(_mm256_mullo_epi32(_mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7),
                                       _mm256_set1_epi32(static_cast<int>(plan.v_step)))),
          u_block(_mm256_set1_epi32(static_cast<int>(plan.u_step * 8))),
          v_block(_mm256_set1_epi32(static_cast<int>(plan.v_step * 8))) {}
};

// Eight mixed pixels written over the target's; alpha mixing leaves the target under clear
// pixels and writes opaque ones as they are, so blocks wholly of either skip the arithmetic.
template <mixing way, tinting tint, bool opaque_or_clear>
AVX2_INLINE void mix_block(const wider_pen& pen, __m256i source, std::uint32_t* at) {
    auto* target = reinterpret_cast<__m256i*>(at);
    if constexpr (way == mixing::blend) {
        __m256i alpha = _mm256_and_si256(source, pen.alpha_byte);
        if (_mm256_testz_si256(alpha, alpha)) return;
        if constexpr (tint == tinting::none)
            if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(alpha, pen.alpha_byte)) == -1)
                return _mm256_storeu_si256(target, source);
    }
    _mm256_storeu_si256(target, pen.mixed<way, tint, opaque_or_clear>(source, _mm256_loadu_si256(target)));
}

// The blocks of eight positions of a run of count, each sampled and handed to take with its
// first pixel's place in the run. In the run's last block the lanes past its end sample the
// block's first position again, which lies on the picture, and come out clear.
template <bool smooth, class Take>
AVX2_INLINE void sampled_blocks(const picture_view& picture, const fixed_run& run, int count,
                                const eight_lane_plan& lanes_plan, Take&& take) {
    __m256i run_u = _mm256_set1_epi32(static_cast<int>(run.u)), run_v = _mm256_set1_epi32(static_cast<int>(run.v));
    lane_steps at{_mm256_add_epi32(run_u, lanes_plan.u_offsets), _mm256_add_epi32(run_v, lanes_plan.v_offsets),
                  lanes_plan.u_block, lanes_plan.v_block};
    int k = 0;
    for (; k + 8 <= count; k += 8) {
        __m256i source = sampled_eight<smooth>(picture, at);
        at.u = _mm256_add_epi32(at.u, at.u_step), at.v = _mm256_add_epi32(at.v, at.v_step);
        take(k, source);
    }
    if (k == count) return;
    __m256i kept = lanes_below(count - k);
    __m256i block_first = _mm256_setzero_si256();  // each lane takes lane 0
    at.u = _mm256_blendv_epi8(_mm256_permutevar8x32_epi32(at.u, block_first), at.u, kept);
    at.v = _mm256_blendv_epi8(_mm256_permutevar8x32_epi32(at.v, block_first), at.v, kept);
    take(k, _mm256_and_si256(sampled_eight<smooth>(picture, at), kept));
}

// A block whose lanes past count are clear mixed into the row at k, which has room pixels:
// clear pixels leave the target as it is, so the block is written whole where the row has
// room for it, and mixed in a copy at the row's end.
template <mixing way, tinting tint, bool opaque_or_clear>
AVX2_INLINE void mix_last_block(const wider_pen& pen, __m256i source, int k, int count, int room, std::uint32_t* row) {
    if (k + 8 <= room) return mix_block<way, tint, opaque_or_clear>(pen, source, row + k);
    alignas(32) std::uint32_t target[8] = {};
    std::copy(row + k, row + count, target);
    mix_block<way, tint, opaque_or_clear>(pen, source, target);
    std::copy(target, target + (count - k), row + k);
}

#define AVX2_LAMBDA __attribute__((target("avx2"), always_inline))

// A run's pixels sampled and mixed eight at a time, straight into the row, which has room
// pixels from first.
template <bool smooth, mixing way, tinting tint, bool opaque_or_clear>
AVX2_INLINE void mix_run_eight(const picture_view& picture, const fixed_run& run, int first, int last, int room,
                               const eight_lane_plan& lanes_plan, std::uint32_t* row) {
    const wider_pen& pen = lanes_plan.pen;
    int count = last - first;
    row += first;
    sampled_blocks<smooth>(picture, run, count, lanes_plan, [&](int k, __m256i source) AVX2_LAMBDA {
        if (k + 8 <= count) return mix_block<way, tint, opaque_or_clear>(pen, source, row + k);
        mix_last_block<way, tint, opaque_or_clear>(pen, source, k, count, room, row);
    });
}

bool has_avx2() {
    static const bool supported = __builtin_cpu_supports("avx2");
    return supported;
}

// Whether the runs of a drawing can take the eight-lane code: AVX2 at hand, and a picture
// small enough, and steps short enough, that every position and step fits a 32-bit lane.
bool eight_lanes_fit(const picture_view& picture, std::int64_t u_step, std::int64_t v_step) {
    if (!has_avx2() || !eight_lanes_allowed) return false;
    if (picture.width >= widest_lane_picture || picture.height >= widest_lane_picture) return false;
    return std::max(std::abs(u_step), std::abs(v_step)) <= longest_lane_step;
}

// Whether a run takes the eight-lane code: it lies wholly on the picture.
bool eight_lane_run(const picture_view& picture, const fixed_run& run, int first, int last) {
    return run_inside(picture, run.u, run.v, run.u_step, run.v_step, last - first - 1);
}
#endif

row_plan plan_of(const picture_view& picture, const inverse_map& map) {
    row_plan plan{fixed(map.u_per_x), fixed(map.v_per_x), false};
#if defined(__x86_64__)
    plan.eight_lanes = eight_lanes_fit(picture, plan.u_step, plan.v_step);
#endif
    (void)picture;
    return plan;
}

// The rows of one drawing and where their runs lie on the picture. Every row walks from the
// left of all the pixels that the placed picture spans, wherever a clip cuts it, so that a
// pixel samples the same position however much of the picture is drawn.
struct row_runs {
    const inverse_map& map;
    const pixel_area& whole;  // every pixel the placed picture spans
    const pixel_area& area;   // those drawn, within whole
    const row_plan& plan;
    span_finder spans;

    // Where the run of a row of the area lies, from the area's left; false when the picture
    // misses the row (which is then left alone).
    [[gnu::always_inline]] bool run_of(int row, fixed_run& run, int& first, int& last) const {
        double centre_x = whole.x + 0.5, centre_y = area.y + row + 0.5;
        row_walk walk{map.u(centre_x, centre_y), map.v(centre_x, centre_y), map.u_per_x, map.v_per_x};
        int origin, end;
        spans.span(walk, whole.width, origin, end, first, last);
        int left = area.x - whole.x;
        first = std::max(first, left), last = std::min(last, left + area.width);
        if (first >= last) return false;
        run = fixed_run_of(walk, origin, first, plan);
        first -= left, last -= left;
        return true;
    }
};

// A run mixed four pixels at a time where it can be, else one by one.
template <mixing way, tinting tint>
void mix_run_narrow(bool smooth, const picture_view& picture, const fixed_run& run, int first, int last,
                    const resample_pen& pen, std::uint32_t* row) {
#if defined(__SSE2__)
    if constexpr (way == mixing::add || way == mixing::blend) {
        if (smooth)
            mix_run_wide<between_wide, way, tint>(picture, run, first, last, pen, row);
        else
            mix_run_wide<nearest, way, tint>(picture, run, first, last, pen, row);
        return;
    }
#endif
    if (smooth)
        mix_run<between, way, tint>(picture, run, first, last, pen, row);
    else
        mix_run<nearest, way, tint>(picture, run, first, last, pen, row);
}

template <mixing way, tinting tint>
void mix_runs(const row_runs& runs, bool smooth, const picture_view& picture, const resample_pen& pen,
              std::uint32_t* rows, int stride) {
    fixed_run run;
    int first, last;
    for (int row = 0; row < runs.area.height; ++row, rows += stride)
        if (runs.run_of(row, run, first, last)) mix_run_narrow<way, tint>(smooth, picture, run, first, last, pen, rows);
}

#if defined(__x86_64__)
// Asks for the cache lines that hold pixels [first, last) of the row, to be read soon.
[[gnu::always_inline]] inline void fetch_early(const std::uint32_t* row, int first, int last) {
    constexpr int pixels_per_line = 64 / sizeof(std::uint32_t);
    for (int i = first; i < last; i += pixels_per_line) _mm_prefetch(reinterpret_cast<const char*>(row + i), _MM_HINT_T0);
    _mm_prefetch(reinterpret_cast<const char*>(row + last - 1), _MM_HINT_T0);
}

// The runs that lie wholly on the picture eight pixels at a time, the others as above.
template <bool smooth, mixing way, tinting tint, bool opaque_or_clear>
AVX2_CODE void mix_runs_eight(const row_runs& runs, const picture_view& picture, const resample_pen& pen,
                              std::uint32_t* rows, int stride) {
    eight_lane_plan lanes(pen, runs.plan);
    fixed_run run;
    int first, last;
    for (int row = 0; row < runs.area.height; ++row, rows += stride) {
        if (!runs.run_of(row, run, first, last)) continue;
        // The target is bigger than the processor's nearer caches, and the next row's run
        // lies mostly under this one's.
        if (row + 1 < runs.area.height) fetch_early(rows + stride, first, last);
        if (eight_lane_run(picture, run, first, last))
            mix_run_eight<smooth, way, tint, opaque_or_clear>(picture, run, first, last, runs.area.width - first, lanes, rows);
        else
            mix_run_narrow<way, tint>(smooth, picture, run, first, last, pen, rows);
    }
}
#endif

// What a kept placement was sampled for: the picture's pixels and the part of them sampled,
// and the placement from its anchor. Equal keys sample equal positions.
struct placement_key {
    const std::vector<std::uint32_t>* pixels;
    pixel_area shown;
    diagonal_band band;
    bool smooth;
    double rotation, scale_x, scale_y, x, y;

    bool operator==(const placement_key&) const = default;
};

struct placement_key_hash {
    std::size_t operator()(const placement_key& key) const {
        std::size_t hash = std::hash<const void*>()(key.pixels);
        auto mix_in = [&hash](auto value) { hash = hash * 1000003u ^ std::hash<decltype(value)>()(value); };
        for (int value : {key.shown.x, key.shown.y, key.shown.width, key.shown.height, key.band.sum_low,
                          key.band.sum_high, key.band.difference_low, key.band.difference_high})
            mix_in(value);
        mix_in(key.band.bounded), mix_in(key.smooth);
        // Plus zero makes a negative zero, which equals zero, hash as zero does.
        for (double value : {key.rotation, key.scale_x, key.scale_y, key.x, key.y}) mix_in(value + 0.0);
        return hash;
    }
};

// A run of one row of the area, kept as sampled from pixels[at].
struct kept_row {
    int row, first, last;
    std::size_t at;
};

// The sampled runs of a placement, each padded with clear pixels to whole blocks of eight.
struct kept_samples {
    pixel_area area;  // from the anchor
    std::vector<kept_row> rows;
    std::vector<std::uint32_t> pixels;
    unsigned frame = 0;  // the last frame it was mixed in

    std::size_t size_in_bytes() const {
        return sizeof(*this) + rows.capacity() * sizeof(kept_row) + pixels.capacity() * sizeof(std::uint32_t);
    }
};

// All pictures keep at most this much: a screenful of sparks and smoke fits well within it.
constexpr std::size_t most_kept_bytes = std::size_t{16} << 20;
// Placements drawn once are remembered up to this many before they are all forgotten.
constexpr std::size_t most_seen_placements = 4096;

}  // namespace

struct kept_placements {
    std::unordered_map<placement_key, kept_samples, placement_key_hash> samples;
    // Placements drawn once, and the frame each was drawn in last.
    std::unordered_map<placement_key, unsigned, placement_key_hash> seen;
    std::size_t bytes = 0;
};

namespace {

bool keeping_allowed = true;

// Every picture's kept placements, so that each frame lets go of what the frame before it
// did not draw, whichever pictures it draws.
// Never destroyed: pictures held for the whole run go after this file's other objects.
std::vector<kept_placements*>& every_kept = *new std::vector<kept_placements*>;
std::size_t every_kept_bytes = 0;
unsigned this_frame = 0;

void let_go_of_unused(kept_placements& kept) {
    auto unused = [](unsigned frame) { return this_frame - frame > 1; };
    std::erase_if(kept.samples, [&](const auto& entry) {
        if (!unused(entry.second.frame)) return false;
        kept.bytes -= entry.second.size_in_bytes(), every_kept_bytes -= entry.second.size_in_bytes();
        return true;
    });
    std::erase_if(kept.seen, [&](const auto& entry) { return unused(entry.second); });
}

void follow_frames() {
    if (cleared_frames() == this_frame) return;
    this_frame = cleared_frames();
    for (kept_placements* kept : every_kept) let_go_of_unused(*kept);
}

// The most that the samples of a placement spanning area may take: each of its rows a run
// as wide as it, padded, and a block more.
std::size_t most_bytes_of(const pixel_area& area) {
    auto rows = static_cast<std::size_t>(area.height), width = static_cast<std::size_t>(area.width);
    return sizeof(kept_samples) + rows * sizeof(kept_row) + ((width + 7) * rows + 8) * sizeof(std::uint32_t);
}

// The kept samples of the placement spanning area: found, or sampled now by sample() when
// the placement was drawn before; null the first time, when it is only remembered.
template <class Sample>
const kept_samples* kept_for(kept_placements& kept, const placement_key& key, const pixel_area& area,
                             Sample&& sample) {
    if (auto found = kept.samples.find(key); found != kept.samples.end()) {
        found->second.frame = this_frame;
        return &found->second;
    }
    auto seen = kept.seen.find(key);
    if (seen == kept.seen.end()) {
        if (kept.seen.size() >= most_seen_placements) kept.seen.clear();
        kept.seen.emplace(key, this_frame);
        return nullptr;
    }
    // Past the bound, placements are sampled anew until others are let go of.
    if (every_kept_bytes + most_bytes_of(area) > most_kept_bytes) return nullptr;
    kept.seen.erase(seen);
    kept_samples samples = sample();
    samples.frame = this_frame;
    kept.bytes += samples.size_in_bytes(), every_kept_bytes += samples.size_in_bytes();
    return &kept.samples.emplace(key, std::move(samples)).first->second;
}

#if defined(__x86_64__)
// The runs of the rows sampled as the eight-lane code samples them, where it would.
template <bool smooth>
AVX2_CODE kept_samples sampled_rows(const row_runs& runs, const picture_view& picture, const eight_lane_plan& lanes) {
    kept_samples samples{runs.area, {}, {}};
    fixed_run run;
    int first, last;
    for (int row = 0; row < runs.area.height; ++row) {
        if (!runs.run_of(row, run, first, last)) continue;
        int count = last - first;
        std::size_t at = samples.pixels.size();
        samples.pixels.resize(at + ((count + 7) & ~7));
        std::uint32_t* out = samples.pixels.data() + at;
        if (eight_lane_run(picture, run, first, last)) {
            sampled_blocks<smooth>(picture, run, count, lanes, [out](int k, __m256i block) AVX2_LAMBDA {
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + k), block);
            });
        } else {
            std::int64_t u = run.u, v = run.v;
            for (int k = 0; k < count; ++k, u += run.u_step, v += run.v_step)
                out[k] = smooth ? between_wide(picture, u, v) : nearest(picture, u, v);
        }
        // Clear samples at the run's ends change nothing: the run is cut to those within.
        int from = 0, to = count;
        while (from < to && out[from] < 0x01000000u) ++from;
        while (to > from && out[to - 1] < 0x01000000u) --to;
        if (from == to) {
            samples.pixels.resize(at);
            continue;
        }
        if (from > 0) std::copy(out + from, out + to, out);
        samples.pixels.resize(at + ((to - from + 7) & ~7));
        std::fill(samples.pixels.begin() + static_cast<std::ptrdiff_t>(at + (to - from)), samples.pixels.end(), 0);
        samples.rows.push_back({row, first + from, first + to, at});
    }
    // A block that starts within the last row's run and is cut by a clip reads on past it.
    samples.pixels.resize(samples.pixels.size() + 8);
    samples.rows.shrink_to_fit();
    samples.pixels.shrink_to_fit();
    return samples;
}

// Kept samples mixed into the rows of the area eight at a time, as the eight-lane code mixes
// them; the samples cover the whole placed picture, of which a clip may cut the area.
template <mixing way, tinting tint, bool opaque_or_clear>
AVX2_CODE void mix_kept_rows(const kept_samples& samples, const pixel_area& area, const resample_pen& pen,
                             std::uint32_t* rows, int stride) {
    wider_pen wide(pen);
    int top = area.y - samples.area.y, left = area.x - samples.area.x;
    // A kept row's target row, and its run cut to the area, from the area's left.
    auto row_at = [&](const kept_row& row) { return rows + static_cast<std::ptrdiff_t>(row.row - top) * stride; };
    auto cut = [&](const kept_row& row, int& first, int& last) {
        first = std::max(row.first, left) - left, last = std::min(row.last, left + area.width) - left;
        return first < last;
    };
    const kept_row* end = samples.rows.data() + samples.rows.size();
    const kept_row* row =
        std::lower_bound(samples.rows.data(), end, top, [](const kept_row& r, int y) { return r.row < y; });
    for (int first, last; row != end && row->row < top + area.height; ++row) {
        if (const kept_row* next = row + 1; next != end && next->row < top + area.height && cut(*next, first, last))
            fetch_early(row_at(*next), first, last);
        if (!cut(*row, first, last)) continue;
        std::uint32_t* target = row_at(*row) + first;
        const std::uint32_t* source = samples.pixels.data() + row->at + (first + left - row->first);
        int count = last - first, k = 0;
        for (; k + 8 <= count; k += 8)
            mix_block<way, tint, opaque_or_clear>(wide, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source + k)),
                                                  target + k);
        if (k == count) continue;
        // Past a clip's edge the samples are not clear, and the row's padding holds the block.
        __m256i block = _mm256_and_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(source + k)),
                                         lanes_below(count - k));
        mix_last_block<way, tint, opaque_or_clear>(wide, block, k, count, area.width - first, target);
    }
}

// The rows mixed from the placement's kept samples, which are made the second time it is
// drawn; false when it is not kept.
template <bool smooth, mixing way, tinting tint, bool opaque_or_clear>
bool mixed_from_kept(const row_runs& runs, const picture_view& picture, kept_placements& kept,
                     const placement_key& key, const resample_pen& pen, std::uint32_t* rows, int stride) {
    const kept_samples* samples = kept_for(kept, key, runs.whole, [&] {
        row_runs whole{runs.map, runs.whole, runs.whole, runs.plan, runs.spans};
        return sampled_rows<smooth>(whole, picture, eight_lane_plan(pen, runs.plan));
    });
    if (!samples) return false;
    mix_kept_rows<way, tint, opaque_or_clear>(*samples, runs.area, pen, rows, stride);
    return true;
}

// The runs eight pixels at a time, from kept samples where the placement is kept.
template <bool smooth, mixing way, tinting tint, bool opaque_or_clear>
void mix_rows_eight(const row_runs& runs, const picture_view& picture, kept_placements* kept,
                    const placement_key* key, const resample_pen& pen, std::uint32_t* rows, int stride) {
    if (kept && key &&
        mixed_from_kept<smooth, way, tint, opaque_or_clear>(runs, picture, *kept, *key, pen, rows, stride))
        return;
    mix_runs_eight<smooth, way, tint, opaque_or_clear>(runs, picture, pen, rows, stride);
}
#endif

template <mixing way, tinting tint>
void mix_tinted_rows(const row_runs& runs, const resample_source& source, const placement_key* key,
                     const picture_view& picture, const resample_pen& pen, std::uint32_t* rows, int stride) {
#if defined(__x86_64__)
    if constexpr (way == mixing::add || way == mixing::blend)
        if (runs.plan.eight_lanes) {
            kept_placements* kept = source.turned ? &source.turned->kept() : nullptr;
            // Sampling between pixels makes partly clear ones at the edges.
            if (source.smooth)
                mix_rows_eight<true, way, tint, false>(runs, picture, kept, key, pen, rows, stride);
            else if (way == mixing::add && source.opaque_or_clear)
                mix_rows_eight<false, way, tint, true>(runs, picture, kept, key, pen, rows, stride);
            else
                mix_rows_eight<false, way, tint, false>(runs, picture, kept, key, pen, rows, stride);
            return;
        }
#endif
    (void)key;
    mix_runs<way, tint>(runs, source.smooth, picture, pen, rows, stride);
}

template <mixing way>
void mix_rows(const resample_source& source, const inverse_map& map, const pixel_area& whole, const pixel_area& area,
              const placement_key* key, const resample_pen& pen, std::uint32_t* rows, int stride) {
    picture_view picture{source.pixels->data(), source.width, source.height};
    row_plan plan = plan_of(picture, map);
    row_runs runs{map, whole, area, plan, span_finder(source, map.u_per_x, map.v_per_x)};
    if ((pen.red & pen.green & pen.blue) != 255)
        mix_tinted_rows<way, tinting::colour>(runs, source, key, picture, pen, rows, stride);
    else if (pen.alpha != 255)
        mix_tinted_rows<way, tinting::alpha>(runs, source, key, picture, pen, rows, stride);
    else
        mix_tinted_rows<way, tinting::none>(runs, source, key, picture, pen, rows, stride);
}

// The area of whole drawn: rows is its first pixel, its rows stride pixels apart. key: the
// placement's, where its samples may be kept.
void mix_area(const resample_source& source, const inverse_map& map, const pixel_area& whole, const pixel_area& area,
              const placement_key* key, const resample_pen& pen, std::uint32_t* rows, int stride) {
    switch (pen.way) {
        case mixing::replace: return mix_rows<mixing::replace>(source, map, whole, area, key, pen, rows, stride);
        case mixing::blend: return mix_rows<mixing::blend>(source, map, whole, area, key, pen, rows, stride);
        case mixing::add: return mix_rows<mixing::add>(source, map, whole, area, key, pen, rows, stride);
        case mixing::multiply: return mix_rows<mixing::multiply>(source, map, whole, area, key, pen, rows, stride);
    }
}

bool placeable(const resample_source& source, const resample_placement& place) {
    const pixel_area& shown = source.shown;
    return shown.width > 0 && shown.height > 0 && shown.x >= 0 && shown.y >= 0 &&
           shown.x + shown.width <= source.width && shown.y + shown.height <= source.height && place.scale_x != 0 && place.scale_y != 0 &&
           std::isfinite(place.x) && std::isfinite(place.y) && std::isfinite(place.rotation) &&
           std::isfinite(place.scale_x) && std::isfinite(place.scale_y);
}

// A placement worked out from the whole pixel at or before its handle, so that moving it by
// whole pixels moves its drawing exactly, sampled at the very same positions of the picture.
struct anchored_placement {
    int x = 0, y = 0;
    resample_placement within;  // the placement from that pixel

    pixel_area relative(const pixel_area& area) const { return {area.x - x, area.y - y, area.width, area.height}; }
};

// Placements far off any display keep their own arithmetic: they draw nothing there.
constexpr double farthest_anchor = 1 << 20;

anchored_placement anchored_of(const resample_placement& place) {
    anchored_placement anchored{0, 0, place};
    if (std::fabs(place.x) >= farthest_anchor || std::fabs(place.y) >= farthest_anchor) return anchored;
    double x = std::floor(place.x), y = std::floor(place.y);
    anchored.x = static_cast<int>(x), anchored.y = static_cast<int>(y);
    // Exact: a double less its whole part is its fraction.
    anchored.within.x -= x, anchored.within.y -= y;
    return anchored;
}

// The pixels of both areas; false when they share none.
bool overlap_of(const pixel_area& a, const pixel_area& b, pixel_area& both) {
    int left = std::max(a.x, b.x), top = std::max(a.y, b.y);
    int right = std::min(a.x + a.width, b.x + b.width), bottom = std::min(a.y + a.height, b.y + b.height);
    if (left >= right || top >= bottom) return false;
    both = {left, top, right - left, bottom - top};
    return true;
}

// Placements that span more pixels than this are never kept.
constexpr std::int64_t most_kept_pixels = 1 << 18;

// The key of a placement whose samples may be kept: the picture keeps them, and they are few
// enough to keep.
std::optional<placement_key> key_of(const resample_source& source, const resample_placement& within,
                                    const pixel_area& whole) {
    if (!source.turned || !keeping_allowed || std::int64_t{whole.width} * whole.height > most_kept_pixels)
        return std::nullopt;
    return placement_key{source.pixels,  source.shown,   source.band, source.smooth, within.rotation,
                         within.scale_x, within.scale_y, within.x,    within.y};
}

// The target pixels under the picture, taken out, mixed with it and put back.
std::vector<std::uint32_t> target_pixels;

}  // namespace

bool resamples_on_processor() {
    follow_display();
    return kind.on_processor;
}

void allow_eight_lanes(bool allowed) {
    eight_lanes_allowed = allowed;
}

void allow_keeping_placements(bool allowed) {
    keeping_allowed = allowed;
}

turned_pictures::turned_pictures() : kept_(std::make_unique<kept_placements>()) {
    every_kept.push_back(kept_.get());
}

turned_pictures::~turned_pictures() {
    every_kept_bytes -= kept_->bytes;
    std::erase(every_kept, kept_.get());
}

std::size_t turned_pictures::size_in_bytes() const {
    return kept_->bytes;
}

void draw_resampled(const resample_source& source, const resample_placement& place, pixel_area clip,
                    const resample_pen& pen) {
    follow_display();
    follow_frames();
    SDL_Renderer* renderer = display_renderer();
    if (!renderer || !placeable(source, place)) return;
    anchored_placement anchored = anchored_of(place);
    constexpr int far = 1 << 28;
    pixel_area whole, area;
    if (!covered_area(source, anchored.within, {-far, -far, 2 * far, 2 * far}, whole) ||
        !overlap_of(whole, anchored.relative(clip), area))
        return;
    inverse_map map = inverse_of(source, anchored.within);
    std::optional<placement_key> key = key_of(source, anchored.within, whole);
    pixel_area relative_area = area;
    area.x += anchored.x, area.y += anchored.y;
    // Where the window surface is the back buffer the picture is mixed straight into it.
    if (SDL_Surface* surface = display_surface(); surface && area.x + area.width <= surface->w &&
                                                  area.y + area.height <= surface->h) {
        int stride = surface->pitch / 4;
        auto* pixels = static_cast<std::uint32_t*>(surface->pixels);
        mix_area(source, map, whole, relative_area, key ? &*key : nullptr, pen,
                 pixels + static_cast<std::size_t>(area.y) * stride + area.x, stride);
        return;
    }
    SDL_Texture* target = display_back_buffer();
    if (!target) return;
    target_pixels.resize(static_cast<std::size_t>(area.width) * area.height);
    SDL_Rect rect{area.x, area.y, area.width, area.height};
    int pitch = area.width * 4;
    // Read in the back buffer's own format: an unused fourth byte takes part in no colour.
    if (SDL_RenderReadPixels(renderer, &rect, display_pixel_format(), target_pixels.data(), pitch) != 0) return;
    mix_area(source, map, whole, relative_area, key ? &*key : nullptr, pen, target_pixels.data(), area.width);
    SDL_UpdateTexture(target, &rect, target_pixels.data(), pitch);
}
