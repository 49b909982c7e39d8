// A framed column of widgets inside a window: its entries are stacked edge to
// edge from the current entry down, clipped to its box, and its two arrows step
// the current entry by one.
#pragma once
#include <memory>
#include "gui/gui_element.h"

class gadget_scroller : public gui_element {
public:
    // The entry at which stacking starts; the first entry ever added, then moved only by the arrows.
    std::shared_ptr<gui_element> current_gadget;

    // Updates the entries the last render drew, then the arrows; a click on an arrow
    // steps the current entry, a click on the box sets gui_clicked. Gives 0.
    int update(int mouse_hit, int mouse_x, int mouse_y) override;
    // The window image, the stacked entries clipped to the box, then the arrows. Gives 0.
    int render() override;

    // Moves the widget out of its parent's children and out of gui_list into the
    // scroller as its last entry, and lays it out in the scroller's column. Gives 0.
    int add_gadget(const std::shared_ptr<gui_element>& gadget);
    // A scroller with its two arrows, appended to the window's children.
    static std::shared_ptr<gadget_scroller> Create(int x, int y, int w, int h, const std::shared_ptr<gui_element>& parent);

private:
    void stack_entries();
    void step_on_click(int mouse_x, int mouse_y);
};
