/*
 * Places scroll arrows from the scrolled widget's current box and draws them unaffected by the
 * clip or colour left behind.
 */
#include "gui/arrow_parts.h"
#include "platform/display.h"
#include "platform/drawing.h"

int arrow_x(const gui_element& scrolled) {
    return static_cast<int>(static_cast<float>(scrolled.x) + scrolled.width);
}

int down_arrow_y(const gui_element& scrolled) {
    // With y 100 and height 200 this gives 100 + 200 - 29 = 271.
    return static_cast<int>(static_cast<float>(scrolled.y) + scrolled.height - arrow_size);
}

void draw_arrow(const TImage& picture, int x, int y) {
    set_rotation(0);
    set_viewport(0, 0, display_width(), display_height());
    set_colour(255, 255, 255);
    set_scale(0.5, 0.5);
    if (picture) draw_image(picture, x, y, 0);
    set_scale(1, 1);
}
