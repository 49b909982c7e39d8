// A group of radio buttons offering an exclusive choice, itself an invisible
// entry of the scroller that shows the buttons.
#pragma once
#include <memory>
#include "gui/gui_element.h"

class gadget_scroller;

class radio_list : public gui_element {
public:
    // The scroller that shows the group; apart from the base parent, which stays empty.
    std::weak_ptr<gadget_scroller> parent;

    // Draws nothing: the group takes no room in the stack. Gives 0.
    int render() override;

    // An empty group, made an entry of the scroller when one is given.
    static std::shared_ptr<radio_list> Create(const std::shared_ptr<gadget_scroller>& scroller);
    // A new button with the label, added to the group and as the scroller's last entry. Gives 0.
    int add_button(const Text& label);
};
