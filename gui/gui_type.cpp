/*
 * Loads the skin as one object shared through gui_images; widgets that read it while rendering
 * show the new pictures from their next render on.
 */
#include "gui/gui_type.h"
#include <memory>
#include "gui/gui_kit.h"

namespace {
// Masked and smooth: the skin's pure black is see-through.
constexpr int skin_flags = -1;

TImage load_skin_image(const Text& prefix, const char16_t* file) {
    // The two parts are joined with no separator added: "Incbin::" gives "Incbin::paper.png".
    return load_image(concat_text(prefix, file), skin_flags);
}
}

int gui_type::init_gui(const Text& prefix) {
    gui_images = std::make_shared<gui_type>();
    gui_images->down_arrow = load_skin_image(prefix, u"downarrow.png");
    gui_images->up_arrow = load_skin_image(prefix, u"uparrow.png");
    gui_images->window_img = load_skin_image(prefix, u"window.png");
    gui_images->button_img = load_skin_image(prefix, u"button.png");
    gui_images->button_over_img = load_skin_image(prefix, u"buttonpressed.png");
    gui_images->paper = load_skin_image(prefix, u"paper.png");
    return 0;
}
