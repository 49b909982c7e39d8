// The arrow at the top of a scrolling widget's right edge; its parent drives it.
#pragma once
#include <memory>
#include "gui/gui_element.h"

class up_arrow : public gui_element {
public:
    // Takes its place from the parent's box again, then sets mouse_over. Gives 0.
    int update(int mouse_hit, int mouse_x, int mouse_y) override;
    // The up arrow picture at half scale. Gives 0.
    int render() override;

    // An arrow for parent, recorded in the parent's up_arrow and put into no list.
    static std::shared_ptr<up_arrow> Create(const std::shared_ptr<gui_element>& parent);

private:
    void take_place();
};
