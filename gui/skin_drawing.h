// Drawing of the skin's pictures, stretched over a widget's box.
#pragma once
#include "platform/images.h"

// Draws picture with its handle at (x, y), scaled by the factors that stretch
// shape (the normal image of the same widget) over width x height, each a 32-bit
// real; leaves the scale at 1 x 1. A missing picture or shape draws nothing.
void draw_stretched(const TImage& picture, const TImage& shape, int x, int y, float width, float height);
