// What the drawing, image and input code share with the window.
#pragma once
#include <cstdint>

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

// Starts the SDL subsystems named (SDL_INIT_VIDEO, SDL_INIT_AUDIO, ...) once each;
// SDL shuts down at exit. Gives false when SDL cannot start them.
bool ready_sdl_subsystems(std::uint32_t subsystems);
// The renderer drawing into the back buffer; null before open_display.
SDL_Renderer* display_renderer();
// The renderer, for drawing that changes or reads the back buffer's pixels: a clear that
// waits is done first.
SDL_Renderer* drawing_renderer();
// Whether a clear waits: the back buffer is black wherever drawing has not been since.
bool clear_waits();
// Drops the clear that waits, for drawing that is about to cover every pixel of the back
// buffer with opaque ones.
void skip_waiting_clear();
// The back buffer texture that the renderer draws into; null before open_display and where
// the renderer draws straight onto the window surface.
SDL_Texture* display_back_buffer();
// The window surface, where it is the back buffer, with every drawing queued so far done
// on it; else null.
SDL_Surface* display_surface();
// The back buffer's pixel format (an SDL_PIXELFORMAT_* value): ARGB8888, or on the processor
// the window's RGB888, whose fourth byte goes unused.
std::uint32_t display_pixel_format();
// Changes whenever the textures made so far become invalid (SDL shut down).
int display_generation();
// How many frames have been presented so far.
int presented_frames();
// How many times the back buffer has been cleared so far: once a frame, at its start.
unsigned cleared_frames();
// Runs work right after each frame is presented, in the time before the next one is due,
// until it gives true: start-up work that can wait until the player sees the window.
void after_each_frame(bool (*work)());
