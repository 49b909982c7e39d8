/*
 * Implements an exclusive choice: a clicked button reaches the others through its group's list,
 * while the scroller places, updates and draws them.
 */
#include "gui/radio_button.h"
#include "gui/gadget_scroller.h"
#include "gui/gui_kit.h"
#include "gui/gui_type.h"
#include "gui/label_position.h"
#include "gui/radio_list.h"
#include "gui/skin_drawing.h"
#include "platform/drawing.h"

namespace {
constexpr float radio_button_height = 30.0f;
}

int radio_button::update(int mouse_hit, int mouse_x, int mouse_y) {
    if (mouse_hit == 0) {
        recently_clicked = 0;
        return 0;
    }
    // A click elsewhere leaves both active and recently_clicked as they were.
    if (detect_mouse_over(mouse_x, mouse_y) != 1) return 0;
    if (auto group = parent_object.lock()) {
        for (const auto& member : *group->gadget_list) {
            if (auto choice = std::dynamic_pointer_cast<radio_button>(member)) choice->active = 0;
        }
    }
    // The loop clears this button along with the rest, so it must be marked only afterwards.
    active = 1;
    recently_clicked = 1;
    gui_clicked = 1;
    return 0;
}

int radio_button::render() {
    TImage normal = gui_images ? gui_images->button_img : nullptr;
    TImage chosen = gui_images ? gui_images->button_over_img : nullptr;
    // Drawn in the colour the scroller leaves, white; both factors from the normal image.
    draw_stretched(active == 1 ? chosen : normal, normal, x, y, width, height);
    if (active == 1) set_colour(170, 0, 0);
    else set_colour(0, 0, 0);
    draw_text(text, label_x(*this), static_cast<int>(label_top(*this)));
    // The next radio button draws its image without setting a colour, so white must be left
    // behind.
    set_colour(255, 255, 255);
    return 0;
}

int radio_button::delete_gadget() {
    auto group = parent_object.lock();
    if (!group) return 0;
    // The group's list still holds the button, so choosing another member still clears its active.
    if (auto scroller = group->parent.lock()) scroller->gadget_list->Remove(this);
    return 0;
}

std::shared_ptr<radio_button> radio_button::Create(const Text& label, const std::shared_ptr<radio_list>& list) {
    auto made = std::make_shared<radio_button>();
    // Weak, because the group's list owns the button. The base parent stays empty, so add_gadget
    // finds no earlier container to take it from.
    made->parent_object = list;
    made->text = label;
    made->width = list->width;
    made->height = radio_button_height;
    return made;
}
