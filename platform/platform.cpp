#include "platform/platform.h"

#include <SDL.h>

#include "platform/display_internal.h"
#include "platform/sound_internal.h"

namespace {

// Sets up every facility that needs it before first use. Texts, lists, the clock,
// random numbers and embedded files work without it; the window system and the decoders
// start here: of SDL only the window system and its events (no joystick, haptic or game
// controller support), which keeps the start-up short. Sound output opens behind the first
// frames, as nothing plays before the window shows.
void ready_facilities() {
    ready_sdl_subsystems(SDL_INIT_VIDEO);
    after_each_frame(open_sound_output_step);
}

}  // namespace

void initialise_platform() {
    static const bool ready = (ready_facilities(), true);
    (void)ready;
}
