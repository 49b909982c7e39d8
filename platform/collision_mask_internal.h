// Pixel-exact collision of images: each image's opaque pixels (alpha 128 or more)
// rasterised once per rotation and scale, in screen orientation, as 64-bit bit rows.
#pragma once
#include <cstdint>
#include <unordered_map>
#include <vector>

// An image's opaque pixels as drawn with its handle on the pixel (0, 0).
struct collision_mask {
    int left = 0;  // the first column and row holding an opaque pixel, from the handle
    int top = 0;
    int width = 0;
    int height = 0;
    int words_per_row = 0;  // the last word of each row is always zero
    std::vector<std::uint64_t> bits;  // bit j of word k is column 64 k + j

    bool empty() const { return width == 0; }
};

// A box of pixels; right and bottom exclusive.
struct pixel_box {
    int left, top, right, bottom;
};

// Whether the two masks, with their handles on the given pixels, share an opaque pixel.
bool masks_overlap(const collision_mask& a, int ax, int ay, const collision_mask& b, int bx, int by);

// The collision masks of one image, made on first use for each rotation and scale.
class collision_masks {
public:
    // opaque: width x height flags, row by row; the handle as the image has it.
    collision_masks(std::vector<std::uint8_t> opaque, int width, int height, int handle_x, int handle_y);
    const collision_mask& placed(double rotation, double scale_x, double scale_y);
    // How far, in whole pixels along either axis, the mask of any rotation at this scale may
    // reach from its handle's pixel: masks whose handles lie farther apart than both their
    // reaches cannot share a pixel.
    double reach(double scale_x, double scale_y) const;

private:
    struct placement {
        double rotation, scale_x, scale_y;
        bool operator==(const placement&) const = default;
    };
    struct placement_hash {
        std::size_t operator()(const placement& p) const;
    };
    collision_mask rasterise(const placement& p) const;

    std::vector<std::uint8_t> opaque_;
    int width_, height_, handle_x_, handle_y_;
    pixel_box opaque_box_;  // the smallest box holding every opaque pixel
    double farthest_corner_;  // of that box, from the handle
    std::unordered_map<placement, collision_mask, placement_hash> cache_;
    placement last_{0, 0, 0};
    const collision_mask* last_mask_ = nullptr;
};
