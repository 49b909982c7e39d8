#include "gui/textbox.h"
#include "gui/down_arrow.h"
#include "gui/gui_kit.h"
#include "gui/gui_type.h"
#include "gui/skin_drawing.h"
#include "gui/up_arrow.h"
#include "gui/widget_making.h"
#include "platform/drawing.h"

namespace {
// The lines start this far inside the box, and wrap this far short of its right edge.
constexpr int text_inset_x = 9;
constexpr int text_inset_y = 5;
constexpr float wrap_margin = 9.0f;

float line_height() { return static_cast<float>(text_height(u"hi")); }
}

std::shared_ptr<textbox> textbox::Create(int x, int y, int w, int h) {
    auto made = std::make_shared<textbox>();
    set_box(*made, x, y, static_cast<float>(w), static_cast<float>(h));
    made->line_list = TList<Text>::New();
    ::up_arrow::Create(made);
    ::down_arrow::Create(made);
    made->gadget_list = TList<gui_element>::New();
    made->gadget_list->AddLast(made->up_arrow);
    made->gadget_list->AddLast(made->down_arrow);
    gui_list->AddLast(made);
    return made;
}

int textbox::add_text(const Text& text) {
    float limit = width - wrap_margin;
    if (static_cast<float>(text_width(text)) <= limit) {
        line_list->AddLast(std::make_shared<Text>(text));
    } else {
        wrap_into_lines(text, limit);
    }
    // Scrolled so that the newest line is in view with one empty row below it.
    float rows = height / line_height();
    float first = static_cast<float>(line_list->Count()) - rows;
    current_line = static_cast<int>(first + 2.0f);
    return 0;
}

// Every word, empty ones from neighbouring blanks included, is followed by one blank;
// a word wider than the limit stands alone on its line and overflows.
void textbox::wrap_into_lines(const Text& text, float limit) {
    Text line;
    for (const Text& word : text_split(text, u" ")) {
        if (static_cast<float>(text_width(concat_text(line, word))) <= limit) {
            line = concat_text(concat_text(line, word), u" ");
        } else {
            line_list->AddLast(std::make_shared<Text>(line));
            line = concat_text(word, u" ");
        }
    }
    line_list->AddLast(std::make_shared<Text>(line));
}

int textbox::update(int mouse_hit, int mouse_x, int mouse_y) {
    for (const auto& arrow : *gadget_list) {
        if (arrow) arrow->update(mouse_hit, mouse_x, mouse_y);
    }
    gui_element::update(mouse_hit, mouse_x, mouse_y);
    if (mouse_hit != 0) scroll_on_click();
    return 0;
}

// The up arrow stops at the first line, the down arrow at the last one.
void textbox::scroll_on_click() {
    if (mouse_over == 1) gui_clicked = 1;
    if (up_arrow && up_arrow->mouse_over == 1) {
        gui_clicked = 1;
        if (current_line > 0) current_line -= 1;
    }
    if (down_arrow && down_arrow->mouse_over == 1) {
        gui_clicked = 1;
        if (current_line < line_list->Count() - 1) current_line += 1;
    }
}

int textbox::render() {
    set_colour(255, 255, 255);
    TImage img = gui_images ? gui_images->window_img : nullptr;
    draw_stretched(img, img, x, y, width, height);
    set_colour(0, 0, 0);
    float th = line_height();
    float end = static_cast<float>(current_line) + height / th - 1.0f;
    int i = 0;
    int row = 0;
    for (const auto& line : *line_list) {
        if (i >= current_line && static_cast<float>(i) < end) {
            draw_text(*line, x + text_inset_x, y + text_inset_y + row * static_cast<int>(th));
            row += 1;
        }
        i += 1;
    }
    for (const auto& arrow : *gadget_list) {
        if (arrow) arrow->render();
    }
    set_colour(255, 255, 255);
    return 0;
}
