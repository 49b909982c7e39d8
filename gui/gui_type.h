// The skin: the six pictures the widgets are drawn from.
#pragma once
#include "platform/images.h"
#include "platform/texts.h"

class gui_type {
public:
    TImage up_arrow;
    TImage down_arrow;
    TImage window_img;
    TImage button_img;
    TImage button_over_img;
    TImage paper;

    // Replaces gui_images with a new skin loaded from prefix + each file name
    // (the game passes "Incbin::"). Loads are not checked. Gives 0.
    static int init_gui(const Text& prefix);
};
