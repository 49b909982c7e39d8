/*
 * A button whose state outlives the click: update flips active, render picks the image and label
 * colour from it, and the owner can read it between passes.
 */
#include "gui/toggle_button.h"
#include "gui/gui_kit.h"
#include "gui/label_position.h"
#include "gui/skin_drawing.h"
#include "gui/widget_making.h"
#include "platform/drawing.h"

int toggle_button::update(int mouse_hit, int mouse_x, int mouse_y) {
    gui_element::update(mouse_hit, mouse_x, mouse_y);
    // mouse_over is fresh here, because the base update has just set it.
    if (mouse_hit != 0 && mouse_over == 1) {
        active = active == 0 ? 1 : 0;
        gui_clicked = 1;
    }
    return 0;
}

int toggle_button::render() {
    set_colour(255, 255, 255);
    // The off image sets the scale in both states.
    draw_stretched(active == 1 ? toggle_pressed_image : toggle_image, toggle_image, x, y, width, height);
    // The label's colour shows the state, not the mouse.
    if (active != 0) set_colour(170, 0, 0);
    else set_colour(0, 0, 0);
    draw_text(text, label_x(*this), static_cast<int>(label_top(*this)));
    // White is restored because a radio button drawn after this one sets no colour for its image.
    set_colour(255, 255, 255);
    return 0;
}

std::shared_ptr<toggle_button> toggle_button::Create(int x, int y, float width, float height, const Text& label,
                                                     const std::shared_ptr<gui_element>& parent) {
    return make_labelled_child<toggle_button>(x, y, width, height, label, parent, toggle_image, toggle_pressed_image);
}
