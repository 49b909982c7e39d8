// The sound mixer's library, loaded when sound output opens rather than with the game: it
// brings some twenty libraries of its own, whose loading would hold up the first frame.
#pragma once
#include <SDL_mixer.h>

class mixer_library {
public:
    // Loads the mixer library and resolves every entry below; false when any is missing.
    bool load();

    decltype(&::Mix_OpenAudioDevice) open_audio_device = nullptr;
    decltype(&::Mix_CloseAudio) close_audio = nullptr;
    decltype(&::Mix_AllocateChannels) allocate_channels = nullptr;
    decltype(&::Mix_Playing) playing = nullptr;
    decltype(&::Mix_QuickLoad_RAW) quick_load_raw = nullptr;
    decltype(&::Mix_FreeChunk) free_chunk = nullptr;
    decltype(&::Mix_Volume) volume = nullptr;
    decltype(&::Mix_PlayChannel) play_channel = nullptr;
};
