/*
 * Centres a label on its widget's box.
 */
#include "gui/label_position.h"
#include "platform/drawing.h"

int label_x(const gui_element& widget) {
    float centre = static_cast<float>(widget.x) + widget.width / 2.0f;
    // With x 10, width 101 and text 41 wide: 60.5 - 20 = 40.5, so 40.
    return static_cast<int>(centre - static_cast<float>(text_width(widget.text) / 2));
}

float label_top(const gui_element& widget) {
    float centre = static_cast<float>(widget.y) + widget.height / 2.0f;
    return centre - static_cast<float>(text_height(widget.text) / 2);
}
