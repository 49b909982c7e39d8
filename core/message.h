// Typewriter messages: one line typed out on a black screen, then held a second.
#pragma once
#include "platform/texts.h"

// Shows text at (x, y), one character more every 60 ms, then waits 1000 ms.
// Blocks the game thread meanwhile. With skippable 1 a typed character ends it
// at once. Leaves the drawing state white, unscaled, unturned, opaque, alpha
// blending. Always gives 0.
int show_message(const Text& text, int x, int y, int skippable);
