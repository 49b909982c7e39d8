#include "platform/drawing.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "platform/display.h"
#include "platform/display_internal.h"
#include "platform/font_glyphs_internal.h"
#include "platform/image_internal.h"
#include "platform/resampler_internal.h"

namespace {

struct state {
    int red = 255, green = 255, blue = 255;
    double alpha = 1;
    int blend = mask_blend;
    double rotation = 0;
    double scale_x = 1, scale_y = 1;
    bool whole_viewport = true;
    SDL_Rect viewport{0, 0, 0, 0};
};

state drawing;

// How the current state puts pixels down.
struct pen {
    bool draws;
    SDL_BlendMode mode;
    Uint8 alpha;
    int mask_threshold;  // for mask blending: the least pixel alpha that is drawn
};

// Mask blending draws a pixel, opaque, when its alpha times the global alpha is at
// least one half; the least such 8-bit alpha, or 256 when none qualifies.
int mask_threshold(double alpha) {
    if (alpha < 0.5) return 256;
    int threshold = static_cast<int>(std::ceil(127.5 / alpha));
    while (threshold > 0 && (threshold - 1) * alpha >= 127.5) --threshold;
    while (threshold * alpha < 127.5) ++threshold;
    return threshold;
}

pen current_pen() {
    Uint8 alpha = static_cast<Uint8>(std::lround(drawing.alpha * 255));
    switch (drawing.blend) {
        case solid_blend:
            return {true, SDL_BLENDMODE_NONE, 255, 0};
        case alpha_blend:
            return {true, SDL_BLENDMODE_BLEND, alpha, 0};
        case light_blend:
            return {true, SDL_BLENDMODE_ADD, alpha, 0};
        case shade_blend:
            // A plain multiply of the colours, in which alpha plays no part.
            return {true, SDL_BLENDMODE_MOD, 255, 0};
        default: {
            int threshold = mask_threshold(drawing.alpha);
            return {threshold <= 255, SDL_BLENDMODE_BLEND, 255, threshold};
        }
    }
}

// Tints and blends what the texture draws as the state says.
void apply_pen(SDL_Texture* texture, const pen& p) {
    SDL_SetTextureColorMod(texture, static_cast<Uint8>(drawing.red), static_cast<Uint8>(drawing.green),
                           static_cast<Uint8>(drawing.blue));
    SDL_SetTextureAlphaMod(texture, p.alpha);
    SDL_SetTextureBlendMode(texture, p.mode);
}

// The texture that the pen draws the image with, tinted and blended as the state says. An
// opaque picture mixed by alpha at full alpha covers what lies under it: it is copied,
// which gives the same pixels for far less work on the processor.
bool copies(const image& picture, const pen& p) {
    return picture.opaque() && p.mode == SDL_BLENDMODE_BLEND && p.alpha == 255;
}

SDL_Texture* prepared_texture(image& picture, const pen& p) {
    bool copied = copies(picture, p);
    SDL_Texture* texture = copied                     ? picture.copy_texture()
                           : drawing.blend == mask_blend ? picture.mask_texture(p.mask_threshold)
                                                       : picture.texture();
    if (!texture) return nullptr;
    pen drawn = p;
    if (copied) drawn.mode = SDL_BLENDMODE_NONE;
    apply_pen(texture, drawn);
    return texture;
}

SDL_Rect viewport_rect() {
    if (drawing.whole_viewport) return {0, 0, display_width(), display_height()};
    return drawing.viewport;
}

// The renderer copies an unturned, unscaled picture as it is; any other turn or scale
// it works out itself.
void renderer_draw_image(image& picture, const pen& p, double x, double y) {
    SDL_Texture* texture = prepared_texture(picture, p);
    if (!texture) return;
    // A negative scale mirrors the picture about its handle.
    int flip = SDL_FLIP_NONE;
    double handle_x = picture.handle_x(), handle_y = picture.handle_y();
    if (drawing.scale_x < 0) flip |= SDL_FLIP_HORIZONTAL, handle_x = picture.width() - handle_x;
    if (drawing.scale_y < 0) flip |= SDL_FLIP_VERTICAL, handle_y = picture.height() - handle_y;
    double sx = std::fabs(drawing.scale_x), sy = std::fabs(drawing.scale_y);
    SDL_FPoint centre{static_cast<float>(handle_x * sx), static_cast<float>(handle_y * sy)};
    SDL_FRect place{static_cast<float>(x - centre.x), static_cast<float>(y - centre.y),
                    static_cast<float>(picture.width() * sx), static_cast<float>(picture.height() * sy)};
    SDL_RenderCopyExF(display_renderer(), texture, nullptr, &place, drawing.rotation, &centre,
                      static_cast<SDL_RendererFlip>(flip));
}

// The viewport cut to the display, summed in 64 bits: a viewport may reach past the
// ends of the int range.
pixel_area clip_area() {
    SDL_Rect view = viewport_rect();
    std::int64_t left = std::max(view.x, 0), top = std::max(view.y, 0);
    std::int64_t right = std::min<std::int64_t>(std::int64_t{view.x} + view.w, display_width());
    std::int64_t bottom = std::min<std::int64_t>(std::int64_t{view.y} + view.h, display_height());
    if (left >= right || top >= bottom) return {0, 0, 0, 0};
    return {static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
            static_cast<int>(bottom - top)};
}

// Where the grid of steps through the position starts at or before the edge: the
// remainder is exact, so handles far off the screen still land on their grid.
double first_on_grid(double edge, double position, double step) {
    double behind = std::fmod(edge - position, step);
    if (behind < 0) behind += step;
    return edge - behind;
}

mixing mixing_of(const pen& p) {
    switch (p.mode) {
        case SDL_BLENDMODE_NONE: return mixing::replace;
        case SDL_BLENDMODE_ADD: return mixing::add;
        case SDL_BLENDMODE_MOD: return mixing::multiply;
        default: return mixing::blend;
    }
}

// Clear pixels change nothing, except in shading, which multiplies by their colour; a
// smooth picture's edge pixels shade half a pixel beyond them.
pixel_area shown_part(const image& picture, const pen& p) {
    if (p.mode == SDL_BLENDMODE_MOD) return {0, 0, picture.width(), picture.height()};
    auto [x, y, width, height] = picture.visible_part();
    if (!picture.smooth() || width == 0) return {x, y, width, height};
    int left = std::max(x - 1, 0), top = std::max(y - 1, 0);
    int right = std::min(x + width + 1, picture.width()), bottom = std::min(y + height + 1, picture.height());
    return {left, top, right - left, bottom - top};
}

// Where mixing by alpha or adding meets the picture's pixels that are not clear; copying
// and shading meet its clear pixels too. Mask blending clears pixels, never the reverse.
diagonal_band band_of(image& picture, const pen& p) {
    if (p.mode != SDL_BLENDMODE_BLEND && p.mode != SDL_BLENDMODE_ADD) return {false, 0, 0, 0, 0};
    auto [sum_low, sum_high, difference_low, difference_high] = picture.visible_diagonals();
    return {true, sum_low, sum_high, difference_low, difference_high};
}

// The picture sampled and mixed into the back buffer here rather than by the renderer.
void resampled_draw_image(image& picture, const pen& p, double x, double y) {
    const std::vector<std::uint32_t>& pixels =
        drawing.blend == mask_blend ? picture.mask_pixels(p.mask_threshold) : picture.pixels();
    resample_source source{&pixels,          picture.width(),        picture.height(),
                           picture.handle_x(), picture.handle_y(),   picture.smooth(),
                           shown_part(picture, p), band_of(picture, p)};
    resample_pen mix{mixing_of(p), static_cast<std::uint32_t>(drawing.red), static_cast<std::uint32_t>(drawing.green),
                     static_cast<std::uint32_t>(drawing.blue), p.alpha};
    source.opaque_or_clear = drawing.blend != mask_blend && picture.opaque_or_clear();
    source.turned = &picture.turned();
    draw_resampled(source, {x, y, drawing.rotation, drawing.scale_x, drawing.scale_y}, clip_area(), mix);
}

// Whether tiles from whole-pixel places over the whole display reach every pixel of it.
bool covers_display(const pixel_area& view, double first_x, double first_y) {
    return view.x == 0 && view.y == 0 && view.width == display_width() && view.height == display_height() &&
           first_x == std::floor(first_x) && first_y == std::floor(first_y);
}

// The part of an unturned, unscaled copy at a whole-pixel place that lies within the area:
// the software renderer takes a copy reaching past its target's edge through a scaled one.
void copy_within(SDL_Renderer* renderer, SDL_Texture* texture, int x, int y, const image& picture,
                 const pixel_area& area) {
    int left = std::max(x, area.x), top = std::max(y, area.y);
    int right = std::min(x + picture.width(), area.x + area.width);
    int bottom = std::min(y + picture.height(), area.y + area.height);
    if (left >= right || top >= bottom) return;
    SDL_Rect from{left - x, top - y, right - left, bottom - top};
    SDL_Rect to{left, top, right - left, bottom - top};
    SDL_RenderCopy(renderer, texture, &from, &to);
}

// Opaque, untinted tiles at whole pixels copied straight into the window surface where it is
// the back buffer: each row of the view takes the tile's row over and over. first_x and
// first_y lie at most a tile before the view's edges.
bool tiled_onto_surface(const image& picture, const pen& p, int first_x, int first_y, const pixel_area& view) {
    if (!copies(picture, p) || (drawing.red & drawing.green & drawing.blue) != 255) return false;
    SDL_Surface* surface = display_surface();
    if (!surface || view.x + view.width > surface->w || view.y + view.height > surface->h) return false;
    const int width = picture.width(), height = picture.height(), right = view.x + view.width;
    for (int y = view.y; y < view.y + view.height; ++y) {
        const std::uint32_t* tile_row = picture.pixels().data() + static_cast<std::size_t>((y - first_y) % height) * width;
        auto* row = static_cast<std::uint32_t*>(surface->pixels) + static_cast<std::size_t>(y) * (surface->pitch / 4);
        for (int x = view.x, column = (view.x - first_x) % width; x < right; column = 0) {
            int run = std::min(width - column, right - x);
            std::memcpy(row + x, tile_row + column, static_cast<std::size_t>(run) * sizeof *row);
            x += run;
        }
    }
    return true;
}

bool unturned_unscaled() {
    return drawing.scale_x == 1 && drawing.scale_y == 1 && std::fmod(drawing.rotation, 360) == 0;
}

// The font's characters side by side in one white picture, tinted when drawn.
image& font_atlas() {
    static image atlas = [] {
        int width = font_glyph_count * font_glyph_width;
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * font_glyph_height, 0);
        for (int glyph = 0; glyph < font_glyph_count; ++glyph)
            for (int row = 0; row < font_glyph_height; ++row)
                for (int column = 0; column < font_glyph_width; ++column)
                    if (font_glyphs[glyph][row] & (0x80 >> column))
                        pixels[static_cast<std::size_t>(row) * width + glyph * font_glyph_width + column] =
                            0xFFFFFFFFu;
        return image(width, font_glyph_height, std::move(pixels), 0, 0, false);
    }();
    return atlas;
}

bool drawable_code(char16_t code) {
    return code >= font_first_code && code < font_first_code + font_glyph_count;
}

}  // namespace

void set_colour(int red, int green, int blue) {
    drawing.red = std::clamp(red, 0, 255);
    drawing.green = std::clamp(green, 0, 255);
    drawing.blue = std::clamp(blue, 0, 255);
}

void set_alpha(double alpha) {
    drawing.alpha = std::isnan(alpha) ? 0 : std::clamp(alpha, 0.0, 1.0);
}

void set_blend_mode(int mode) {
    if (mode >= mask_blend && mode <= shade_blend) drawing.blend = mode;
}

void set_rotation(double degrees) {
    drawing.rotation = degrees;
}

void set_scale(double sx, double sy) {
    drawing.scale_x = sx;
    drawing.scale_y = sy;
}

void set_viewport(int x, int y, int width, int height) {
    drawing.whole_viewport = false;
    drawing.viewport = {x, y, std::max(width, 0), std::max(height, 0)};
    if (SDL_Renderer* renderer = display_renderer()) SDL_RenderSetClipRect(renderer, &drawing.viewport);
}

drawing_state current_drawing_state() {
    SDL_Rect view = viewport_rect();
    return {drawing.red,     drawing.green,   drawing.blue, drawing.alpha, drawing.blend, drawing.rotation,
            drawing.scale_x, drawing.scale_y, view.x,       view.y,        view.w,        view.h};
}

void draw_image(const TImage& picture, double x, double y, int /*frame*/) {
    pen p = current_pen();
    if (!picture || !display_renderer() || !p.draws) return;
    drawing_renderer();
    if (!unturned_unscaled() && resamples_on_processor())
        resampled_draw_image(*picture, p, x, y);
    else
        renderer_draw_image(*picture, p, x, y);
}

void tile_image(const TImage& picture, double x, double y, int /*frame*/) {
    SDL_Renderer* renderer = display_renderer();
    pen p = current_pen();
    if (!picture || !renderer || !p.draws || picture->width() <= 0 || picture->height() <= 0) return;
    // Only the part of the viewport on the display is covered: copies beyond it would not show.
    pixel_area view = clip_area();
    if (view.width == 0) return;
    double width = picture->width(), height = picture->height();
    double first_x = first_on_grid(view.x, x - picture->handle_x(), width);
    double first_y = first_on_grid(view.y, y - picture->handle_y(), height);
    // Opaque tiles over the whole display cover every pixel, so a clear that waits is left
    // undone; onto its black, adding an opaque picture at full alpha also copies it.
    bool onto_clear = clear_waits() && covers_display(view, first_x, first_y);
    if (onto_clear && p.mode == SDL_BLENDMODE_ADD && p.alpha == 255) p.mode = SDL_BLENDMODE_BLEND;
    auto settle_clear = [&] {
        if (onto_clear && copies(*picture, p))
            skip_waiting_clear();
        else
            drawing_renderer();
    };
    bool whole_pixels = first_x == std::floor(first_x) && first_y == std::floor(first_y);
    if (whole_pixels && copies(*picture, p)) {
        settle_clear();
        if (tiled_onto_surface(*picture, p, static_cast<int>(first_x), static_cast<int>(first_y), view)) return;
    }
    SDL_Texture* texture = prepared_texture(*picture, p);
    if (!texture) return;
    settle_clear();
    for (double ty = first_y; ty < view.y + view.height; ty += height)
        for (double tx = first_x; tx < view.x + view.width; tx += width) {
            if (whole_pixels) {
                copy_within(renderer, texture, static_cast<int>(tx), static_cast<int>(ty), *picture, view);
                continue;
            }
            SDL_FRect place{static_cast<float>(tx), static_cast<float>(ty), static_cast<float>(width),
                            static_cast<float>(height)};
            SDL_RenderCopyF(renderer, texture, nullptr, &place);
        }
}

void draw_rect(double x, double y, double width, double height) {
    SDL_Renderer* renderer = drawing_renderer();
    pen p = current_pen();
    if (!renderer || !p.draws) return;
    // Mask blending draws the rectangle opaque whenever it draws it at all.
    SDL_SetRenderDrawBlendMode(renderer, drawing.blend == mask_blend ? SDL_BLENDMODE_NONE : p.mode);
    SDL_SetRenderDrawColor(renderer, static_cast<Uint8>(drawing.red), static_cast<Uint8>(drawing.green),
                           static_cast<Uint8>(drawing.blue), p.alpha);
    if (width < 0) x += width, width = -width;
    if (height < 0) y += height, height = -height;
    SDL_FRect area{static_cast<float>(x), static_cast<float>(y), static_cast<float>(width),
                   static_cast<float>(height)};
    SDL_RenderFillRectF(renderer, &area);
}

void draw_text(const Text& text, double x, double y) {
    SDL_Renderer* renderer = drawing_renderer();
    pen p = current_pen();
    if (!renderer || !p.draws) return;
    SDL_Texture* texture = prepared_texture(font_atlas(), p);
    if (!texture) return;
    double pen_x = x;
    for (char16_t code : text) {
        if (!drawable_code(code)) continue;
        SDL_Rect glyph{(code - font_first_code) * font_glyph_width, 0, font_glyph_width, font_glyph_height};
        SDL_FRect place{static_cast<float>(pen_x), static_cast<float>(y), font_glyph_width, font_glyph_height};
        SDL_RenderCopyF(renderer, texture, &glyph, &place);
        pen_x += font_glyph_width;
    }
}

int text_width(const Text& text) {
    return static_cast<int>(std::count_if(text.begin(), text.end(), drawable_code)) * font_glyph_width;
}

int text_height(const Text& /*text*/) {
    return font_glyph_height;
}
