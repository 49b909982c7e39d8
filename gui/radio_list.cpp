/*
 * Ties radio buttons to a scroller: the scroller holds them for display, the group for
 * exclusivity.
 */
#include "gui/radio_list.h"
#include "gui/gadget_scroller.h"
#include "gui/radio_button.h"

int radio_list::render() { return 0; }

std::shared_ptr<radio_list> radio_list::Create(const std::shared_ptr<gadget_scroller>& scroller) {
    auto made = std::make_shared<radio_list>();
    made->parent = scroller;
    made->gadget_list = TList<gui_element>::New();
    // add_gadget sets the group's width, which new buttons copy; the height stays 0, so the group
    // adds nothing to the stack.
    if (scroller) scroller->add_gadget(made);
    return made;
}

int radio_list::add_button(const Text& label) {
    auto scroller = parent.lock();
    if (!scroller) return 0;
    // shared_from_this needs a group owned by a shared_ptr, as Create makes it.
    auto group = std::static_pointer_cast<radio_list>(shared_from_this());
    auto made = radio_button::Create(label, group);
    scroller->add_gadget(made);
    gadget_list->AddLast(made);
    return 0;
}
