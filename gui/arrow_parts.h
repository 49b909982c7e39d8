// What the up and down arrows share: their size, their column just right of the
// widget they scroll, and how they are drawn.
#pragma once
#include "gui/gui_element.h"
#include "platform/images.h"

// An arrow's box is this many pixels square.
inline constexpr float arrow_size = 29.0f;

// The arrow's left edge: the right edge of the widget it scrolls.
int arrow_x(const gui_element& scrolled);
// The down arrow's top edge: its bottom is level with the scrolled widget's bottom.
int down_arrow_y(const gui_element& scrolled);
// Draws the 58 x 58 picture at half scale over the arrow's box at (x, y), leaving
// rotation 0, the clip rectangle over the whole display, colour white and scale 1 x 1.
void draw_arrow(const TImage& picture, int x, int y);
