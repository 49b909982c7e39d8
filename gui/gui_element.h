// The base of every widget: a box at absolute screen coordinates and the five
// operations every widget answers to.
#pragma once
#include <memory>
#include "platform/lists.h"
#include "platform/texts.h"

class gui_element : public std::enable_shared_from_this<gui_element> {
public:
    virtual ~gui_element() = default;

    int x = 0;
    int y = 0;
    float width = 0.0f;
    float height = 0.0f;
    // 1 when the mouse of the last base update lay strictly inside the box.
    int mouse_over = 0;
    // The container this widget was made in, or the widget a scroll arrow scrolls.
    // Held weakly: the container holds its children, not the other way round.
    std::weak_ptr<gui_element> parent;
    // The arrows of a scrolling widget.
    std::shared_ptr<gui_element> up_arrow;
    std::shared_ptr<gui_element> down_arrow;
    // The label of a button, toggle button or radio button.
    Text text;
    // 1 while the entry was drawn by its scroller's last render.
    int rendered = 0;
    // Non-zero: the owner's pass and the containers skip the widget.
    int hidden = 0;
    // A container's children in drawing and update order; null outside containers.
    std::shared_ptr<TList<gui_element>> gadget_list;
    // 1 from a click on a radio button until its next update without a click.
    int recently_clicked = 0;

    // The widget after this one in the list, or null.
    virtual std::shared_ptr<gui_element> After(const TList<gui_element>& list);
    // The widget before this one in the list, or null.
    virtual std::shared_ptr<gui_element> Before(const TList<gui_element>& list);
    // Sets mouse_over from the mouse position; the base ignores mouse_hit. Gives 0.
    virtual int update(int mouse_hit, int mouse_x, int mouse_y);
    // 1 when the point lies strictly inside the box, else 0.
    virtual int detect_mouse_over(int mouse_x, int mouse_y);
    // The base draws nothing. Gives 0.
    virtual int render();
};
