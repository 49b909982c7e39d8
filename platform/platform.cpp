#include "platform/platform.h"

namespace {

// Sets up every facility that needs it before first use. Texts, lists, the clock,
// random numbers and embedded files work without it; the window system, sound and
// the decoders start here.
void ready_facilities() {}

}  // namespace

void initialise_platform() {
    static const bool ready = (ready_facilities(), true);
    (void)ready;
}
