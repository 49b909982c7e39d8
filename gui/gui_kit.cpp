/*
 * Starts the kit and runs its frames; start_gui must come first, since the pass walks gui_list.
 */
#include "gui/gui_kit.h"
#include "gui/gui_element.h"
#include "platform/drawing.h"
#include "platform/input.h"
#include "platform/platform.h"

void start_gui() {
    // An existing list marks the kit as started; making another would drop its widgets.
    if (gui_list) return;
    initialise_platform();
    gui_list = TList<gui_element>::New();
}

void gui_frame(int mouse_hit, int mouse_x, int mouse_y) {
    gui_mouse_x = mouse_x;
    gui_mouse_y = mouse_y;
    gui_mouse_hit = mouse_hit;
    gui_clicked = 0;
    set_scale(1, 1);
    set_rotation(0);
    set_auto_centre_handle(0);
    // Each top-level widget is handled and drawn before the next one is touched.
    for (const auto& element : *gui_list) {
        // Tested as its turn comes, so hiding a later widget takes effect in the same pass.
        if (!element || element->hidden != 0) continue;
        element->update(gui_mouse_hit, gui_mouse_x, gui_mouse_y);
        element->render();
    }
}

void gui_frame() {
    int mouse_x = get_mouse_x();
    int mouse_y = get_mouse_y();
    int mouse_hit = mouse_button_hit(1);
    gui_frame(mouse_hit, mouse_x, mouse_y);
}
