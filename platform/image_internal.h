// An image as the platform keeps it: its pixels, its handle, its textures and its
// collision masks.
#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "platform/collision_mask_internal.h"
#include "platform/images.h"
#include "platform/resampler_internal.h"

struct SDL_Texture;

class image {
public:
    // pixels: width x height values 0xAARRGGBB, row by row.
    image(int width, int height, std::vector<std::uint32_t> pixels, int handle_x, int handle_y, bool smooth);
    ~image();
    image(const image&) = delete;
    image& operator=(const image&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    int handle_x() const { return handle_x_; }
    int handle_y() const { return handle_y_; }
    bool smooth() const { return smooth_; }
    // Whether every pixel is fully opaque, so that mixing it by alpha copies it.
    bool opaque() const { return opaque_; }
    // Whether every pixel is opaque or clear black, as masked pictures without alpha are.
    bool opaque_or_clear() const { return opaque_or_clear_; }
    const std::vector<std::uint32_t>& pixels() const { return pixels_; }
    // The smallest rectangle holding every pixel that is not fully clear: x, y, width, height.
    const std::array<int, 4>& visible_part() const { return visible_part_; }
    // The least and most x + y, then x - y, of the pixels that are not fully clear (all four
    // 0 when none is), found when first asked: round pictures leave their corners clear.
    const std::array<int, 4>& visible_diagonals();

    // The picture as a texture of the current renderer (null without a window).
    SDL_Texture* texture();
    // An opaque picture as a texture in the back buffer's format, for copying it: a copy
    // between textures of one format moves whole rows.
    SDL_Texture* copy_texture();
    // The picture with every pixel whose alpha is below threshold cleared and every
    // other one opaque: what mask blending draws.
    SDL_Texture* mask_texture(int threshold);
    // The pixels of mask_texture(threshold).
    const std::vector<std::uint32_t>& mask_pixels(int threshold);
    // The opaque pixels (alpha 128 or more) placed on screen with that rotation and scale.
    const collision_mask& placed_mask(double rotation, double scale_x, double scale_y);
    // How far the placed mask may reach from its handle's pixel, whatever the rotation.
    double mask_reach(double scale_x, double scale_y) const { return masks_.reach(scale_x, scale_y); }
    // The turned and scaled placements of the picture that the resampler keeps.
    turned_pictures& turned() { return turned_; }

private:
    SDL_Texture* make_texture(const std::vector<std::uint32_t>& pixels, std::uint32_t format) const;
    void drop_textures();

    int width_, height_;
    std::vector<std::uint32_t> pixels_;
    int handle_x_, handle_y_;
    bool smooth_;
    bool partial_alpha_;
    bool opaque_;
    bool opaque_or_clear_;
    std::array<int, 4> visible_part_;
    std::optional<std::array<int, 4>> visible_diagonals_;
    int generation_ = -1;
    SDL_Texture* texture_ = nullptr;
    SDL_Texture* copy_texture_ = nullptr;
    std::map<int, SDL_Texture*> mask_textures_;
    std::map<int, std::vector<std::uint32_t>> mask_pixels_;
    collision_masks masks_;
    turned_pictures turned_;
};
