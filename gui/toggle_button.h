// The toggle button: each click flips it between off and on.
#pragma once
#include <memory>
#include "gui/gui_element.h"

class toggle_button : public gui_element {
public:
    // 0 off, 1 on.
    int active = 0;

    // Sets mouse_over; a click on the button flips active and sets gui_clicked. Gives 0.
    int update(int mouse_hit, int mouse_x, int mouse_y) override;
    // The off or on image stretched over the box and the label, red while on. Gives 0.
    int render() override;

    // An off toggle button in the parent container; the first one made after the
    // skin fills the toggle image cache.
    static std::shared_ptr<toggle_button> Create(int x, int y, float width, float height, const Text& label,
                                                 const std::shared_ptr<gui_element>& parent);
};
