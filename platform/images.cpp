#include "platform/images.h"

#include <SDL.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/display_internal.h"
#include "platform/embedded.h"
#include "platform/image_internal.h"

namespace {

// A pixel takes part in collisions, and is drawn by mask blending at full alpha,
// from this alpha on.
constexpr std::uint32_t opaque_alpha = 128;
// No picture of the game comes near this many pixels (4096 x 4096); a damaged file
// claiming more is turned away before its pixels are set aside.
constexpr std::uint64_t largest_picture_pixels = std::uint64_t{1} << 24;

struct loading_options {
    std::uint32_t mask_colour = 0x000000;  // 0xRRGGBB
    bool centre_handle = false;
};

loading_options options;

std::uint32_t alpha_of(std::uint32_t pixel) {
    return pixel >> 24;
}

std::vector<std::uint8_t> opaque_flags(const std::vector<std::uint32_t>& pixels) {
    std::vector<std::uint8_t> opaque(pixels.size());
    std::transform(pixels.begin(), pixels.end(), opaque.begin(),
                   [](std::uint32_t pixel) { return alpha_of(pixel) >= opaque_alpha; });
    return opaque;
}

std::array<int, 4> visible_part_of(const std::vector<std::uint32_t>& pixels, int width, int height) {
    int left = width, right = 0, top = height, bottom = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (alpha_of(pixels[static_cast<std::size_t>(y) * width + x]) != 0) {
                left = std::min(left, x), right = std::max(right, x + 1);
                top = std::min(top, y), bottom = std::max(bottom, y + 1);
            }
    if (left >= right) return {0, 0, 0, 0};
    return {left, top, right - left, bottom - top};
}

struct decoded_picture {
    int width = 0;
    int height = 0;
    bool has_alpha = false;
    std::vector<std::uint32_t> pixels;
};

bool decode_png(const embedded_file& file, decoded_picture& picture) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, file.data, file.size)) return false;
    if (std::uint64_t{png.width} * png.height > largest_picture_pixels) {
        png_image_free(&png);
        return false;
    }
    picture.has_alpha = (png.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    // Blue, green, red, alpha in memory is 0xAARRGGBB in a little-endian word.
    png.format = SDL_BYTEORDER == SDL_LIL_ENDIAN ? PNG_FORMAT_BGRA : PNG_FORMAT_ARGB;
    picture.width = static_cast<int>(png.width);
    picture.height = static_cast<int>(png.height);
    picture.pixels.assign(static_cast<std::size_t>(png.width) * png.height, 0);
    if (!png_image_finish_read(&png, nullptr, picture.pixels.data(), 0, nullptr)) {
        png_image_free(&png);
        return false;
    }
    return true;
}

// Pixels of the mask colour become transparent (and black, so that smooth scaling
// blends no trace of the mask colour into the picture's edges).
void apply_mask(std::vector<std::uint32_t>& pixels, std::uint32_t mask_colour) {
    for (std::uint32_t& pixel : pixels)
        if ((pixel & 0xFFFFFF) == mask_colour) pixel = 0;
}

// A position as a whole pixel, truncated toward zero; positions far off the screen
// (a peer may send any number) are held where no sum can overflow.
int whole_pixel(double position) {
    constexpr double far_off = 1e9;
    if (!(position > -far_off)) return position != position ? 0 : -static_cast<int>(far_off);
    return static_cast<int>(std::min(position, far_off));
}

}  // namespace

image::image(int width, int height, std::vector<std::uint32_t> pixels, int handle_x, int handle_y, bool smooth)
    : width_(width),
      height_(height),
      pixels_(std::move(pixels)),
      handle_x_(handle_x),
      handle_y_(handle_y),
      smooth_(smooth),
      partial_alpha_(std::any_of(pixels_.begin(), pixels_.end(),
                                 [](std::uint32_t p) { return alpha_of(p) != 0 && alpha_of(p) != 255; })),
      opaque_(std::all_of(pixels_.begin(), pixels_.end(), [](std::uint32_t p) { return alpha_of(p) == 255; })),
      opaque_or_clear_(
          std::all_of(pixels_.begin(), pixels_.end(), [](std::uint32_t p) { return p == 0 || alpha_of(p) == 255; })),
      visible_part_(visible_part_of(pixels_, width, height)),
      masks_(opaque_flags(pixels_), width, height, handle_x, handle_y) {}

image::~image() {
    drop_textures();
}

void image::drop_textures() {
    // Textures of a renderer that is gone went with it.
    if (generation_ == display_generation()) {
        if (texture_) SDL_DestroyTexture(texture_);
        if (copy_texture_) SDL_DestroyTexture(copy_texture_);
        for (auto& [threshold, texture] : mask_textures_) SDL_DestroyTexture(texture);
    }
    texture_ = copy_texture_ = nullptr;
    mask_textures_.clear();
    generation_ = display_generation();
}

SDL_Texture* image::make_texture(const std::vector<std::uint32_t>& pixels, std::uint32_t format) const {
    SDL_Texture* texture = SDL_CreateTexture(display_renderer(), format, SDL_TEXTUREACCESS_STATIC, width_, height_);
    if (!texture) return nullptr;
    // The pixels' alpha lands in RGB888's unused fourth byte.
    SDL_UpdateTexture(texture, nullptr, pixels.data(), width_ * 4);
    SDL_SetTextureScaleMode(texture, smooth_ ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    return texture;
}

SDL_Texture* image::texture() {
    if (!display_renderer()) return nullptr;
    if (generation_ != display_generation()) drop_textures();
    if (!texture_) texture_ = make_texture(pixels_, SDL_PIXELFORMAT_ARGB8888);
    return texture_;
}

SDL_Texture* image::copy_texture() {
    if (!opaque_ || display_pixel_format() == SDL_PIXELFORMAT_ARGB8888) return texture();
    if (generation_ != display_generation()) drop_textures();
    if (!copy_texture_) copy_texture_ = make_texture(pixels_, display_pixel_format());
    return copy_texture_;
}

SDL_Texture* image::mask_texture(int threshold) {
    // A picture whose pixels are all clear or opaque is its own mask.
    if (!partial_alpha_ && threshold <= 255) return texture();
    if (!display_renderer()) return nullptr;
    if (generation_ != display_generation()) drop_textures();
    SDL_Texture*& texture = mask_textures_[threshold];
    if (!texture) texture = make_texture(mask_pixels(threshold), SDL_PIXELFORMAT_ARGB8888);
    return texture;
}

const std::vector<std::uint32_t>& image::mask_pixels(int threshold) {
    if (!partial_alpha_ && threshold <= 255) return pixels_;
    std::vector<std::uint32_t>& masked = mask_pixels_[threshold];
    if (masked.empty() && !pixels_.empty()) {
        masked = pixels_;
        for (std::uint32_t& pixel : masked)
            pixel = alpha_of(pixel) >= static_cast<std::uint32_t>(threshold) ? pixel | 0xFF000000u : 0;
    }
    return masked;
}

const collision_mask& image::placed_mask(double rotation, double scale_x, double scale_y) {
    return masks_.placed(rotation, scale_x, scale_y);
}

TImage load_image(const Text& url, int flags) {
    embedded_file file;
    decoded_picture picture;
    if (!open_embedded_file(url, file) || !decode_png(file, picture)) return nullptr;
    if (flags == -1) flags = masked_image | smooth_image;
    if ((flags & masked_image) && !picture.has_alpha) apply_mask(picture.pixels, options.mask_colour);
    int handle_x = options.centre_handle ? picture.width / 2 : 0;
    int handle_y = options.centre_handle ? picture.height / 2 : 0;
    return std::make_shared<image>(picture.width, picture.height, std::move(picture.pixels), handle_x, handle_y,
                                   (flags & smooth_image) != 0);
}

void set_mask_colour(int red, int green, int blue) {
    auto component = [](int value) { return static_cast<std::uint32_t>(std::clamp(value, 0, 255)); };
    options.mask_colour = component(red) << 16 | component(green) << 8 | component(blue);
}

void set_auto_centre_handle(int on) {
    options.centre_handle = on != 0;
}

int image_width(const TImage& image) {
    return image ? image->width() : 0;
}

int image_height(const TImage& image) {
    return image ? image->height() : 0;
}

int images_overlap(const TImage& a, double ax, double ay, int /*aframe*/, double arotation, double asx, double asy,
                   const TImage& b, double bx, double by, int /*bframe*/, double brotation, double bsx, double bsy) {
    if (!a || !b) return 0;
    // Most pairs lie too far apart to meet, which tells them apart without their masks.
    double reach = a->mask_reach(asx, asy) + b->mask_reach(bsx, bsy);
    if (std::fabs(static_cast<double>(whole_pixel(ax)) - whole_pixel(bx)) > reach ||
        std::fabs(static_cast<double>(whole_pixel(ay)) - whole_pixel(by)) > reach)
        return 0;
    const collision_mask& a_mask = a->placed_mask(arotation, asx, asy);
    const collision_mask& b_mask = b->placed_mask(brotation, bsx, bsy);
    if (a_mask.empty() || b_mask.empty()) return 0;
    // Placed at whole pixels, truncated toward zero.
    return masks_overlap(a_mask, whole_pixel(ax), whole_pixel(ay), b_mask, whole_pixel(bx), whole_pixel(by));
}
