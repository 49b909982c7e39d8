// Drawing state and drawing onto the back buffer. The state stays as the last call left it.
#pragma once
#include "platform/images.h"
#include "platform/texts.h"

enum blend_mode { mask_blend = 1, solid_blend = 2, alpha_blend = 3, light_blend = 4, shade_blend = 5 };

// Tints all drawing; each component is clamped to 0-255. Starts white.
void set_colour(int red, int green, int blue);
// Global alpha, clamped to 0-1. Starts 1.
void set_alpha(double alpha);
// 1 mask (no blending, alpha below 0.5 not drawn; initial), 2 solid, 3 alpha,
// 4 light (additive), 5 shade (multiply).
void set_blend_mode(int mode);
// Degrees, clockwise on screen, about the image handle. Starts 0.
void set_rotation(double degrees);
void set_scale(double sx, double sy);
// The clip rectangle; starts as the whole display.
void set_viewport(int x, int y, int width, int height);

// The drawing state in force, for code that must check or keep it.
struct drawing_state {
    int red, green, blue;
    double alpha;
    int blend;
    double rotation;
    double scale_x, scale_y;
    int viewport_x, viewport_y, viewport_width, viewport_height;
};
drawing_state current_drawing_state();

// Puts the image's handle at (x, y), turned and scaled about it.
void draw_image(const TImage& image, double x, double y, int frame = 0);
// Fills the viewport with unturned, unscaled copies whose handles lie on a grid through (x, y).
void tile_image(const TImage& image, double x, double y, int frame = 0);
void draw_rect(double x, double y, double width, double height);
// Top-left at (x, y), in the built-in 8 x 16 font for codes 32-127 (others skipped).
void draw_text(const Text& text, double x, double y);
// 8 per drawable character.
int text_width(const Text& text);
int text_height(const Text& text);
