// Sounds and channels as the platform keeps them.
#pragma once
#include <cstdint>
#include <future>
#include <vector>

#include "platform/sound.h"

struct Mix_Chunk;

// Starts sound output once: the system's device, else SDL's silent dummy device, else
// none at all. Whatever happens, sounds load and channels work, and nothing is printed.
// The first channel opens it at the latest.
void open_sound_output();
// Opens sound output a step at a time, between frames: the first call starts loading the
// mixer on a thread of its own, and the first call after it has loaded opens the output.
// Gives true once the output has been opened or tried.
bool open_sound_output_step();
// Whether a device (real or dummy) plays the channels.
bool sound_output_open();

struct sample_format {
    int frequency;
    std::uint16_t format;  // an SDL AUDIO_* value
    int channels;
};
// The samples every sound is converted to and the output mixes, with or without output:
// 16-bit stereo at 44.1 kHz.
sample_format output_format();

class sound {
public:
    // samples: interleaved, in output_format(), ready now or later; none when the
    // decoding failed after all, and the sound is silent.
    explicit sound(std::shared_future<std::vector<std::uint8_t>> samples);
    ~sound();
    sound(const sound&) = delete;
    sound& operator=(const sound&) = delete;

    // Waits for the samples if they are not decoded yet.
    const std::vector<std::uint8_t>& samples() const { return samples_.get(); }
    // The mixer's view of the samples, made on first use; null without sound output
    // or samples.
    Mix_Chunk* chunk() const;

private:
    std::shared_future<std::vector<std::uint8_t>> samples_;
    mutable Mix_Chunk* chunk_ = nullptr;
    mutable bool chunk_made_ = false;
};

class channel {
public:
    // Takes a mixer channel of its own when there is sound output.
    explicit channel(TSound sound);
    ~channel();
    channel(const channel&) = delete;
    channel& operator=(const channel&) = delete;

    void set_volume(double volume);
    void resume();
    // The mixer channel that plays this sound, -1 without sound output.
    int index() const { return index_; }
    bool started() const { return started_; }

private:
    bool owns_index() const;

    TSound sound_;
    int index_;
    double volume_ = 1;
    bool started_ = false;
};
