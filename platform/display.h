// The game's window and its back buffer.
#pragma once
#include <cstdint>
#include <vector>
#include "platform/texts.h"

// The caption of the window that open_display opens.
void set_application_title(const Text& title);
// Opens a width x height window (depth 0: not full screen) paced at rate frames
// per second; input polling starts here. Gives 1 on success, 0 on failure.
int open_display(int width, int height, int depth, int rate, int flags);
// Shows the back buffer, paced to the rate: 1000/rate whole ms per frame plus 1 ms
// whenever the summed remainders reach the rate. The back buffer keeps its pixels.
void present_frame(int sync = -1);
// Clears the back buffer to black.
void clear_screen();
int display_width();
int display_height();

// The back buffer's pixels, row by row, as 0xAARRGGBB (for tests and screenshots).
std::vector<std::uint32_t> read_back_buffer();
