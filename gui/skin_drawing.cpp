/*
 * Stretches a skin picture over a box.
 */
#include "gui/skin_drawing.h"
#include "platform/drawing.h"

void draw_stretched(const TImage& picture, const TImage& shape, int x, int y, float width, float height) {
    if (picture && shape) {
        // A shape 100 wide and a width of 150 give 1.5, whatever the picture's own size.
        set_scale(width / static_cast<float>(image_width(shape)), height / static_cast<float>(image_height(shape)));
        draw_image(picture, x, y, 0);
    }
    set_scale(1, 1);
}
