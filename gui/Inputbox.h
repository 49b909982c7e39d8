// A one-line text entry. While it has the focus it takes one typed character per
// update; clicks inside give the focus, clicks elsewhere take it away.
#pragma once
#include <memory>
#include "gui/gui_element.h"

class Inputbox : public gui_element {
public:
    // The text entered so far.
    Text the_string;
    // 1 while the box takes typed characters.
    int has_focus = 0;
    // The code taken by the last focused update; 0 when the queue was empty then.
    int lastinput = 0;
    int textred = 0;
    int textgreen = 0;
    int textblue = 0;

    // Moves the focus on a click, then, while focused, takes one typed character. Gives 0.
    int update(int mouse_hit, int mouse_x, int mouse_y) override;
    // The window image stretched over the box and the text in the text colour. Gives 0.
    int render() override;

    // A focused box in the parent container, its position truncated toward zero and
    // its text the initial text, untrimmed.
    static std::shared_ptr<Inputbox> Create(float x, float y, float width, float height,
                                            const std::shared_ptr<gui_element>& parent, const Text& initial_text,
                                            int red, int green, int blue);
    // Replaces the text, untrimmed, and leaves the focus. Gives 0.
    int changetext(const Text& text);
    // The code the box took last: 8 for backspace, 13 for return and so on.
    int last_input() const;

private:
    void take_typed_char();
};
