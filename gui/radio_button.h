// One choice of a radio group: a click makes it the group's one active button.
#pragma once
#include <memory>
#include "gui/gui_element.h"

class radio_list;

class radio_button : public gui_element {
public:
    // 1 for the chosen button of the group.
    int active = 0;
    // The button's group.
    std::weak_ptr<radio_list> parent_object;

    // A click inside makes this the group's active button and sets recently_clicked
    // and gui_clicked; an update without a click clears recently_clicked. Gives 0.
    int update(int mouse_hit, int mouse_x, int mouse_y) override;
    // The button image, pressed while active, and the centred label, red while active. Gives 0.
    int render() override;

    // Takes the button out of its group's scroller; it stays in its group. Gives 0.
    int delete_gadget();
    // A button of the group, 30 high and as wide as the group, put into no list.
    static std::shared_ptr<radio_button> Create(const Text& label, const std::shared_ptr<radio_list>& list);
};
