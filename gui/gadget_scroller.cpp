#include "gui/gadget_scroller.h"
#include "gui/arrow_parts.h"
#include "gui/down_arrow.h"
#include "gui/gui_kit.h"
#include "gui/gui_type.h"
#include "gui/skin_drawing.h"
#include "gui/up_arrow.h"
#include "gui/widget_making.h"
#include "platform/display.h"
#include "platform/drawing.h"

namespace {
// The entries sit this far inside the scroller's left and top edges, and are this much narrower.
constexpr int entry_inset = 5;
constexpr float entry_narrowing = 10.0f;
}

std::shared_ptr<gadget_scroller> gadget_scroller::Create(int x, int y, int w, int h,
                                                         const std::shared_ptr<gui_element>& parent) {
    auto made = std::make_shared<gadget_scroller>();
    set_box(*made, x, y, static_cast<float>(w), static_cast<float>(h));
    made->gadget_list = TList<gui_element>::New();
    parent->gadget_list->AddLast(made);
    ::up_arrow::Create(made);
    ::down_arrow::Create(made);
    return made;
}

int gadget_scroller::add_gadget(const std::shared_ptr<gui_element>& gadget) {
    auto held_by = gadget->parent.lock();
    if (held_by && held_by->gadget_list) held_by->gadget_list->Remove(gadget);
    gui_list->Remove(gadget);
    gadget_list->AddLast(gadget);
    if (!current_gadget) current_gadget = gadget;
    gadget->x = x + entry_inset;
    gadget->y = y;
    gadget->width = width - entry_narrowing;
    return 0;
}

int gadget_scroller::render() {
    set_colour(255, 255, 255);
    TImage img = gui_images ? gui_images->window_img : nullptr;
    draw_stretched(img, img, x, y, width, height);
    for (const auto& entry : *gadget_list) {
        if (entry) entry->rendered = 0;
    }
    stack_entries();
    set_viewport(0, 0, display_width(), display_height());
    if (up_arrow) up_arrow->render();
    if (down_arrow) down_arrow->render();
    return 0;
}

// From the current entry down, edge to edge, until an entry would start at or
// below the bottom edge; each offset is truncated, so fractional heights shrink the stack.
void gadget_scroller::stack_entries() {
    int offset = 0;
    bool reached_current = false;
    for (const auto& entry : *gadget_list) {
        if (!entry || entry->hidden != 0) continue;
        if (entry == current_gadget) reached_current = true;
        if (!reached_current) continue;
        if (static_cast<float>(offset) >= height) break;
        set_viewport(x, y, static_cast<int>(width + arrow_size), static_cast<int>(height));
        entry->x = x + entry_inset;
        entry->y = y + offset + entry_inset;
        entry->render();
        entry->rendered = 1;
        offset = static_cast<int>(static_cast<float>(offset) + entry->height);
    }
}

int gadget_scroller::update(int mouse_hit, int mouse_x, int mouse_y) {
    // Only what the last render drew can react to the mouse.
    for (const auto& entry : *gadget_list) {
        if (entry && entry->hidden == 0 && entry->rendered == 1) entry->update(mouse_hit, mouse_x, mouse_y);
    }
    if (down_arrow) down_arrow->update(mouse_hit, mouse_x, mouse_y);
    if (up_arrow) up_arrow->update(mouse_hit, mouse_x, mouse_y);
    if (mouse_hit != 0) step_on_click(mouse_x, mouse_y);
    return 0;
}

// Hidden entries count as steps; without a neighbour that way an arrow does nothing.
void gadget_scroller::step_on_click(int mouse_x, int mouse_y) {
    if (up_arrow && up_arrow->mouse_over == 1 && current_gadget) {
        if (auto before = current_gadget->Before(*gadget_list)) {
            current_gadget = before;
            gui_clicked = 1;
        }
    }
    if (down_arrow && down_arrow->mouse_over == 1 && current_gadget) {
        if (auto after = current_gadget->After(*gadget_list)) {
            current_gadget = after;
            gui_clicked = 1;
        }
    }
    if (detect_mouse_over(mouse_x, mouse_y) == 1) gui_clicked = 1;
}
