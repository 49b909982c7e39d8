// The GUI kit's kit-wide state, its start-up and the pass by which an owner
// drives it once per frame. Widgets react to the mouse state the owner hands
// them and leave their results in plain fields for the owner to read.
#pragma once
#include <memory>
#include "platform/images.h"
#include "platform/lists.h"

class gui_element;
class gui_type;

// The top-level widgets, in drawing and update order; made by start_gui.
inline std::shared_ptr<TList<gui_element>> gui_list;
// The skin; replaced by every gui_type::init_gui.
inline std::shared_ptr<gui_type> gui_images;
// Set to 1 by any widget a click lands on; the owner clears it before each pass.
inline int gui_clicked = 0;
// The push buttons' images, taken from the skin by the first button made while they are empty.
inline TImage button_image;
inline TImage button_pressed_image;
// The toggle buttons' images, cached the same way.
inline TImage toggle_image;
inline TImage toggle_pressed_image;
// The mouse state of the current pass, as the owner read it.
inline int gui_mouse_x = 0;
inline int gui_mouse_y = 0;
inline int gui_mouse_hit = 0;

// The kit's start-up: readies the platform and makes the empty gui_list. Later calls do nothing.
void start_gui();

// One pass of the kit with the given mouse state: records it in gui_mouse_*, clears
// gui_clicked, sets scale 1 x 1, rotation 0 and handle centring off, then updates and
// at once renders each visible top-level widget in list order.
void gui_frame(int mouse_hit, int mouse_x, int mouse_y);
// The same pass with the platform's mouse: its position and the left button's hits
// since the previous call.
void gui_frame();
