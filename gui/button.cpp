#include "gui/button.h"
#include <cstdint>
#include "gui/gui_kit.h"
#include "gui/label_position.h"
#include "gui/skin_drawing.h"
#include "gui/widget_making.h"
#include "platform/clock.h"
#include "platform/drawing.h"

namespace {
// How long a click keeps the button looking pressed.
constexpr int pressed_look_ms = 300;
// How far the label sinks in the pressed look.
constexpr float pressed_label_drop = 2.0f;

// The pressed look lasts for the look's length after a click. The time since the
// click is taken modulo 2^32, so the look neither sticks to a button that was never
// clicked while the clock stands below zero nor breaks when the clock wraps.
bool shows_pressed_look(bool clicked, int pressed_timer) {
    if (!clicked) return false;
    auto elapsed = static_cast<std::uint32_t>(clock_ms()) - static_cast<std::uint32_t>(pressed_timer);
    return elapsed < static_cast<std::uint32_t>(pressed_look_ms);
}
}

int button::update(int mouse_hit, int mouse_x, int mouse_y) {
    gui_element::update(mouse_hit, mouse_x, mouse_y);
    if (mouse_hit != 0 && mouse_over == 1) {
        pressed_timer = clock_ms();
        clicked_ = true;
        pressed = 1;
        gui_clicked = 1;
    } else {
        pressed = 0;
    }
    return 0;
}

int button::render() {
    set_colour(255, 255, 255);
    bool pressed_look = shows_pressed_look(clicked_, pressed_timer);
    float top = label_top(*this);
    // Both scale factors come from the normal image, whichever image is drawn.
    draw_stretched(pressed_look ? button_pressed_image : button_image, button_image, x, y, width, height);
    if (pressed_look) top += pressed_label_drop;
    if (mouse_over != 0) set_colour(170, 0, 0);
    else set_colour(0, 0, 0);
    draw_text(text, label_x(*this), static_cast<int>(top));
    set_colour(255, 255, 255);
    return 0;
}

std::shared_ptr<button> button::Create(int x, int y, float width, float height, const Text& label,
                                       const std::shared_ptr<gui_element>& parent) {
    return make_labelled_child<button>(x, y, width, height, label, parent, button_image, button_pressed_image);
}
