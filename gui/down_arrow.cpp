/*
 * Keeps a scroll arrow at its parent's lower right and records the mouse over it; the parent reads
 * mouse_over and does the scrolling.
 */
#include "gui/down_arrow.h"
#include "gui/arrow_parts.h"
#include "gui/gui_kit.h"
#include "gui/gui_type.h"

int down_arrow::update(int mouse_hit, int mouse_x, int mouse_y) {
    // Placement comes first, so mouse_over is judged against the box the parent has now.
    take_place();
    gui_element::update(mouse_hit, mouse_x, mouse_y);
    return 0;
}

int down_arrow::render() {
    draw_arrow(gui_images ? gui_images->down_arrow : nullptr, x, y);
    return 0;
}

// The arrow follows its parent when the parent moves or changes size.
void down_arrow::take_place() {
    auto scrolled = parent.lock();
    if (!scrolled) return;
    x = arrow_x(*scrolled);
    y = down_arrow_y(*scrolled);
}

std::shared_ptr<down_arrow> down_arrow::Create(const std::shared_ptr<gui_element>& parent) {
    auto made = std::make_shared<down_arrow>();
    made->width = arrow_size;
    made->height = arrow_size;
    made->parent = parent;
    made->take_place();
    // The parent owns the arrow; the weak link back avoids a cycle.
    parent->down_arrow = made;
    return made;
}
