// Where a label centred on a widget's box goes: the box is halved as a 32-bit
// real, the text's size as an integer, and the result truncated toward zero.
#pragma once
#include "gui/gui_element.h"

// The label's left edge on the box of the widget.
int label_x(const gui_element& widget);
// The label's top edge before truncation, so that a pressed look can shift it.
float label_top(const gui_element& widget);
