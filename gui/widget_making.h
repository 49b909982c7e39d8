// Steps that the widgets' Create functions share.
#pragma once
#include <memory>
#include "gui/gui_element.h"
#include "platform/images.h"

// Gives the widget its box.
void set_box(gui_element& widget, int x, int y, float width, float height);
// Makes child a child of the container: its parent, and the last of the container's children.
void join_container(const std::shared_ptr<gui_element>& child, const std::shared_ptr<gui_element>& container);
// A button-like widget of type W in the container: its box, its label, and the
// image cache pair filled while empty (the steps of both buttons' Create).
template <class W>
std::shared_ptr<W> make_labelled_child(int x, int y, float width, float height, const Text& label,
                                       const std::shared_ptr<gui_element>& container, TImage& normal,
                                       TImage& pressed);
// While normal is empty, fills the pair from the skin's button images; later skins leave it.
void fill_button_cache(TImage& normal, TImage& pressed);

template <class W>
std::shared_ptr<W> make_labelled_child(int x, int y, float width, float height, const Text& label,
                                       const std::shared_ptr<gui_element>& container, TImage& normal,
                                       TImage& pressed) {
    auto made = std::make_shared<W>();
    set_box(*made, x, y, width, height);
    made->text = label;
    fill_button_cache(normal, pressed);
    join_container(made, container);
    return made;
}
