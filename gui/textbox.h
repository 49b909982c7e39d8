// A framed top-level box of word-wrapped text lines in black, scrolled by one line
// per click on its arrows and to the newest line by every addition.
#pragma once
#include <memory>
#include "gui/gui_element.h"

class textbox : public gui_element {
public:
    // The lines, oldest first; only ever appended.
    std::shared_ptr<TList<Text>> line_list;
    // The index of the first line shown; negative shows from the first line.
    int current_line = 0;

    // Updates the arrows and mouse_over; a click on the box or an arrow sets
    // gui_clicked, and an arrow moves the first line shown by one. Gives 0.
    int update(int mouse_hit, int mouse_x, int mouse_y) override;
    // The window image, the lines in view and the arrows. Gives 0.
    int render() override;

    // A visible box with its two arrows, appended to gui_list.
    static std::shared_ptr<textbox> Create(int x, int y, int w, int h);
    // Adds the text, wrapped at blanks to the box's width, and scrolls the newest line into view. Gives 0.
    int add_text(const Text& text);

private:
    void wrap_into_lines(const Text& text, float limit);
    void scroll_on_click();
};
