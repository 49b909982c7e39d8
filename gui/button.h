// The push button: reports a click for one update and looks pressed for a
// short while after it.
#pragma once
#include <memory>
#include "gui/gui_element.h"

class button : public gui_element {
public:
    // The clock_ms value at the last click on the button.
    int pressed_timer = 0;
    // 1 after an update in which a click landed on the button, 0 after any other.
    int pressed = 0;

    // Sets mouse_over, then pressed (and on a click the time and gui_clicked). Gives 0.
    int update(int mouse_hit, int mouse_x, int mouse_y) override;
    // The button image stretched over the box and the centred label. Gives 0.
    int render() override;

    // A button in the parent container; the first one made after the skin fills the image cache.
    static std::shared_ptr<button> Create(int x, int y, float width, float height, const Text& label,
                                          const std::shared_ptr<gui_element>& parent);

private:
    // Whether any click has landed yet: only a click starts the pressed look.
    bool clicked_ = false;
};
