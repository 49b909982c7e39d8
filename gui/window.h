// The top-level container: it hands the mouse state to its visible children and
// has them draw themselves, and draws nothing of its own.
#pragma once
#include <memory>
#include "gui/gui_element.h"

class window : public gui_element {
public:
    // Updates every visible child in order with the arguments unchanged. Gives 0.
    int update(int mouse_hit, int mouse_x, int mouse_y) override;
    // Renders every visible child in order. Gives 0.
    int render() override;

    // A new, hidden window with no children, appended to gui_list.
    static std::shared_ptr<window> Create(int x, int y, int w, int h);
};
