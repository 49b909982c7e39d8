#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <utility>

#include "platform/collision_mask_internal.h"

namespace {

// Rotations grow without bound in the game (a rock turns a degree a frame for ever);
// a rotation is kept modulo 360 and the cache is emptied when it grows this large.
constexpr std::size_t most_cached_masks = 4096;
// No picture of the game is scaled anywhere near this large; a placement beyond it
// collides with nothing rather than exhaust memory.
constexpr double most_mask_pixels = 16e6;

// Exact values at the quarter turns, so that a 90-degree turn maps pixels onto pixels.
void sine_cosine(double degrees, double& sine, double& cosine) {
    double quarter = degrees / 90;
    if (quarter == std::floor(quarter)) {
        static constexpr double sines[] = {0, 1, 0, -1};
        int turn = static_cast<int>(quarter) & 3;
        sine = sines[turn];
        cosine = sines[(turn + 1) & 3];
        return;
    }
    double radians = degrees * (3.14159265358979323846 / 180);
    sine = std::sin(radians);
    cosine = std::cos(radians);
}

// 64 columns of a row from column `first` on.
inline std::uint64_t row_bits(const std::uint64_t* row, int first) {
    int word = first >> 6;
    int shift = first & 63;
    if (shift == 0) return row[word];
    return (row[word] >> shift) | (row[word + 1] << (64 - shift));
}

// The smallest box that holds the flagged pixels of a grid; empty (left >= right) without any.
pixel_box flagged_box(const std::vector<std::uint8_t>& grid, int grid_width, int grid_height) {
    pixel_box used{grid_width, grid_height, 0, 0};
    for (int y = 0; y < grid_height; ++y)
        for (int x = 0; x < grid_width; ++x)
            if (grid[static_cast<std::size_t>(y) * grid_width + x]) {
                used = {std::min(used.left, x), std::min(used.top, y), std::max(used.right, x + 1),
                        std::max(used.bottom, y + 1)};
            }
    return used;
}

// Packs the flagged pixels of a grid, trimmed to the smallest box that holds them.
collision_mask pack(const std::vector<std::uint8_t>& grid, int grid_width, int grid_height, int origin_x,
                    int origin_y) {
    pixel_box used = flagged_box(grid, grid_width, grid_height);
    collision_mask mask;
    if (used.left >= used.right) return mask;
    mask.left = origin_x + used.left;
    mask.top = origin_y + used.top;
    mask.width = used.right - used.left;
    mask.height = used.bottom - used.top;
    mask.words_per_row = (mask.width + 63) / 64 + 1;
    mask.bits.assign(static_cast<std::size_t>(mask.words_per_row) * mask.height, 0);
    for (int y = 0; y < mask.height; ++y)
        for (int x = 0; x < mask.width; ++x)
            if (grid[static_cast<std::size_t>(used.top + y) * grid_width + used.left + x])
                mask.bits[static_cast<std::size_t>(y) * mask.words_per_row + (x >> 6)] |= std::uint64_t{1}
                                                                                          << (x & 63);
    return mask;
}

// The factor that multiplies exactly as dividing by the scale does, or 0 when there is none:
// only a power of two has an exact reciprocal.
double exact_reciprocal(double scale) {
    int exponent;
    return std::fabs(std::frexp(scale, &exponent)) == 0.5 ? 1 / scale : 0;
}

}  // namespace

bool masks_overlap(const collision_mask& a, int ax, int ay, const collision_mask& b, int bx, int by) {
    int a_left = ax + a.left, a_top = ay + a.top, b_left = bx + b.left, b_top = by + b.top;
    int left = std::max(a_left, b_left), right = std::min(a_left + a.width, b_left + b.width);
    int top = std::max(a_top, b_top), bottom = std::min(a_top + a.height, b_top + b.height);
    if (left >= right || top >= bottom) return false;
    // Beyond the shared columns one of the two rows is always clear, so whole words
    // can be compared without trimming the last one.
    int a_column = left - a_left, b_column = left - b_left, columns = right - left;
    const std::uint64_t* a_row = a.bits.data() + static_cast<std::size_t>(top - a_top) * a.words_per_row;
    const std::uint64_t* b_row = b.bits.data() + static_cast<std::size_t>(top - b_top) * b.words_per_row;
    for (int y = top; y < bottom; ++y, a_row += a.words_per_row, b_row += b.words_per_row)
        for (int c = 0; c < columns; c += 64)
            if (row_bits(a_row, a_column + c) & row_bits(b_row, b_column + c)) return true;
    return false;
}

collision_masks::collision_masks(std::vector<std::uint8_t> opaque, int width, int height, int handle_x,
                                 int handle_y)
    : opaque_(std::move(opaque)),
      width_(width),
      height_(height),
      handle_x_(handle_x),
      handle_y_(handle_y),
      opaque_box_(flagged_box(opaque_, width, height)),
      farthest_corner_(std::hypot(std::max(std::abs(opaque_box_.left - handle_x), std::abs(opaque_box_.right - handle_x)),
                                  std::max(std::abs(opaque_box_.top - handle_y), std::abs(opaque_box_.bottom - handle_y)))) {}

// A mask pixel lies within the turned box's span of the handle, which no corner's distance
// exceeds, and the span's ends are rounded out by a pixel.
double collision_masks::reach(double scale_x, double scale_y) const {
    return farthest_corner_ * std::max(std::fabs(scale_x), std::fabs(scale_y)) + 1;
}

std::size_t collision_masks::placement_hash::operator()(const placement& p) const {
    std::hash<double> h;
    return h(p.rotation) ^ (h(p.scale_x) * 31) ^ (h(p.scale_y) * 1009);
}

const collision_mask& collision_masks::placed(double rotation, double scale_x, double scale_y) {
    static const collision_mask nothing;
    if (!std::isfinite(rotation) || !std::isfinite(scale_x) || !std::isfinite(scale_y)) return nothing;
    rotation = std::fmod(rotation, 360.0);
    if (rotation < 0) rotation += 360;
    placement key{rotation + 0.0, scale_x + 0.0, scale_y + 0.0};
    if (last_mask_ && key == last_) return *last_mask_;
    auto found = cache_.find(key);
    if (found == cache_.end()) {
        if (cache_.size() >= most_cached_masks) cache_.clear();
        found = cache_.emplace(key, rasterise(key)).first;
    }
    last_ = key;
    last_mask_ = &found->second;
    return found->second;
}

// A screen pixel belongs to the mask when its centre, taken back through the rotation
// and scale about the handle, falls on an opaque pixel of the image. Only the turned box
// of the opaque pixels can hold any.
collision_mask collision_masks::rasterise(const placement& p) const {
    if (p.scale_x == 0 || p.scale_y == 0 || opaque_box_.left >= opaque_box_.right) return {};
    double sine, cosine;
    sine_cosine(p.rotation, sine, cosine);
    double min_x = std::numeric_limits<double>::max(), max_x = -min_x, min_y = min_x, max_y = -min_x;
    if (std::fabs(p.scale_x) * width_ + std::fabs(p.scale_y) * height_ > 2 * std::sqrt(most_mask_pixels)) return {};
    for (int corner = 0; corner < 4; ++corner) {
        double u = ((corner & 1) ? opaque_box_.right - handle_x_ : opaque_box_.left - handle_x_) * p.scale_x;
        double v = ((corner & 2) ? opaque_box_.bottom - handle_y_ : opaque_box_.top - handle_y_) * p.scale_y;
        double x = u * cosine - v * sine, y = u * sine + v * cosine;
        min_x = std::min(min_x, x), max_x = std::max(max_x, x);
        min_y = std::min(min_y, y), max_y = std::max(max_y, y);
    }
    int origin_x = static_cast<int>(std::floor(min_x)), origin_y = static_cast<int>(std::floor(min_y));
    int grid_width = static_cast<int>(std::ceil(max_x)) - origin_x;
    int grid_height = static_cast<int>(std::ceil(max_y)) - origin_y;
    if (static_cast<double>(grid_width) * grid_height > most_mask_pixels) return {};
    std::vector<std::uint8_t> grid(static_cast<std::size_t>(grid_width) * grid_height, 0);
    double by_x = exact_reciprocal(p.scale_x), by_y = exact_reciprocal(p.scale_y);
    // A coordinate lies on the image exactly when its floor does, and there the floor is its
    // truncation: no rounding call per pixel.
    for (int gy = 0; gy < grid_height; ++gy)
        for (int gx = 0; gx < grid_width; ++gx) {
            double x = origin_x + gx + 0.5, y = origin_y + gy + 0.5;
            double across = x * cosine + y * sine, down = y * cosine - x * sine;
            double u = (by_x != 0 ? across * by_x : across / p.scale_x) + handle_x_;
            double v = (by_y != 0 ? down * by_y : down / p.scale_y) + handle_y_;
            if (!(u >= 0 && v >= 0 && u < width_ && v < height_)) continue;
            grid[static_cast<std::size_t>(gy) * grid_width + gx] =
                opaque_[static_cast<std::size_t>(v) * width_ + static_cast<std::size_t>(u)];
        }
    return pack(grid, grid_width, grid_height, origin_x, origin_y);
}
