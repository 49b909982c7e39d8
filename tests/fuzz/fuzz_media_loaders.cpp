// Pictures and sounds from embedded bytes: decoding any bytes as a PNG, a WAV or an Ogg
// Vorbis file reads nothing past them and gives a picture, a sound or null.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/embedded.h"
#include "platform/images.h"
#include "platform/platform.h"
#include "platform/sound.h"
#include "platform/texts.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    initialise_platform();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A name registered once keeps its bytes, so every input gets a name of its own.
    static unsigned long runs = 0;
    const Text name = utf8_to_text("input" + std::to_string(runs++));
    register_embedded_file(name, data, size);
    const Text url = u"incbin::" + name;
    TImage picture = load_image(url, -1);
    if (picture && (image_width(picture) <= 0 || image_height(picture) <= 0)) __builtin_trap();
    TSound sound = load_sound(url, 0);
    return 0;
}
