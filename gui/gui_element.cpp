/*
 * Gives widgets a default hit test and a neighbour lookup in a list; several derived updates call
 * the base update and then read the mouse_over it stores.
 */
#include "gui/gui_element.h"

// Null means either that this widget is last or that the list does not hold it.
std::shared_ptr<gui_element> gui_element::After(const TList<gui_element>& list) {
    auto link = list.FindLink(this);
    if (!link) return nullptr;
    auto next = link->NextLink();
    return next ? next->Value() : nullptr;
}

std::shared_ptr<gui_element> gui_element::Before(const TList<gui_element>& list) {
    auto link = list.FindLink(this);
    if (!link) return nullptr;
    auto previous = link->PrevLink();
    return previous ? previous->Value() : nullptr;
}

int gui_element::update(int, int mouse_x, int mouse_y) {
    mouse_over = detect_mouse_over(mouse_x, mouse_y) != 0 ? 1 : 0;
    return 0;
}

int gui_element::detect_mouse_over(int mouse_x, int mouse_y) {
    // Strict on all four edges: a point on the border is outside.
    if (!(mouse_x > x)) return 0;
    // With x 10 and width 20, 11 to 29 are inside; 10 and 30 are not.
    if (!(static_cast<float>(mouse_x) < static_cast<float>(x) + width)) return 0;
    if (!(mouse_y > y)) return 0;
    if (!(static_cast<float>(mouse_y) < static_cast<float>(y) + height)) return 0;
    return 1;
}

int gui_element::render() { return 0; }
