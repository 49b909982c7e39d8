#include "platform/mixer_library.h"

#include <dlfcn.h>

namespace {

// The file name that the mixer's stable interface carries through its versions 2.x.
constexpr const char* mixer_file = "libSDL2_mixer-2.0.so.0";

template <class Entry> bool resolve(void* library, const char* name, Entry& entry) {
    // Written through an object pointer, the way POSIX gives dlsym's functions.
    *reinterpret_cast<void**>(&entry) = dlsym(library, name);
    return entry != nullptr;
}

}  // namespace

bool mixer_library::load() {
    // Never unloaded: the sound output stays open until the process ends.
    void* library = dlopen(mixer_file, RTLD_NOW | RTLD_LOCAL);
    if (!library) return false;
    return resolve(library, "Mix_OpenAudioDevice", open_audio_device) &&
           resolve(library, "Mix_CloseAudio", close_audio) &&
           resolve(library, "Mix_AllocateChannels", allocate_channels) && resolve(library, "Mix_Playing", playing) &&
           resolve(library, "Mix_QuickLoad_RAW", quick_load_raw) && resolve(library, "Mix_FreeChunk", free_chunk) &&
           resolve(library, "Mix_Volume", volume) && resolve(library, "Mix_PlayChannel", play_channel);
}
