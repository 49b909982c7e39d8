#include "platform/sound.h"

#include <SDL.h>
#include <dlfcn.h>
#include <unistd.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <future>
#include <memory>
#include <string>
#include <utility>

#include "platform/display_internal.h"
#include "platform/embedded.h"
#include "platform/mixer_library.h"
#include "platform/sound_internal.h"

namespace {

constexpr int output_frequency = 44100;
constexpr int output_channels = 2;
constexpr int mixing_buffer_frames = 1024;
constexpr int first_channel_count = 16;
// No sound of the game comes near this many bytes of samples (some 25 minutes of 16-bit
// stereo); a damaged file that would decode to more is turned away, which also keeps
// every length within the sound library's int-sized counts.
constexpr std::size_t largest_sample_bytes = std::size_t{1} << 28;

struct output_state {
    bool tried = false;
    bool open = false;
    mixer_library mixer;
    // Whether the mixer loaded, once a thread of its own loads it; invalid before and after.
    std::future<bool> loading;
    // Which sound channel each mixer channel belongs to; null when no channel holds it.
    std::vector<const channel*> owners;
    std::size_t next_search = 0;
};

output_state output;
play_observer* plays_heard = nullptr;

// The sound library of Linux reports a missing sound card on standard error by itself;
// the game must stay silent there, so its reports go nowhere.
void no_report(const char*, int, const char*, int, const char*, ...) {}

void quiet_alsa() {
    using handler = void (*)(const char*, int, const char*, int, const char*, ...);
    void* alsa = dlopen("libasound.so.2", RTLD_LAZY);
    if (!alsa) return;
    auto set_handler = reinterpret_cast<int (*)(handler)>(dlsym(alsa, "snd_lib_error_set_handler"));
    if (set_handler) set_handler(no_report);
}

// Whether the system's own drivers could reach a sound device at all: a sound card, or a
// sound server's socket. Without either, trying them only costs start-up time.
bool sound_device_possible() {
    if (SDL_getenv("SDL_AUDIODRIVER") || SDL_getenv("PULSE_SERVER")) return true;
    if (access("/dev/snd", F_OK) == 0) return true;
    const char* runtime = SDL_getenv("XDG_RUNTIME_DIR");
    return runtime && access((std::string(runtime) + "/pulse/native").c_str(), F_OK) == 0;
}

void use_silent_device() {
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
}

// Waits for the thread that loads the mixer, if one does; else loads it here.
bool mixer_loaded() {
    return output.loading.valid() ? output.loading.get() : output.mixer.load();
}

// The mixer plays the sounds' own format, whatever the device's: SDL converts the mixed
// samples for the device, so that sounds decode before the device is open.
bool open_mixer() {
    sample_format format = output_format();
    if (output.mixer.open_audio_device(format.frequency, format.format, format.channels, mixing_buffer_frames, nullptr,
                                       0) != 0)
        return false;
    output.open = true;
    return true;
}

void close_output() {
    if (!output.open) return;
    output.open = false;
    output.mixer.close_audio();
}

// A mixer channel no sound channel holds, growing the mixer when all are taken.
int free_mixer_channel(const channel* owner) {
    std::size_t count = output.owners.size();
    for (std::size_t n = 0; n < count; ++n) {
        std::size_t i = (output.next_search + n) % count;
        const channel* holder = output.owners[i];
        if ((holder == nullptr || holder->started()) && !output.mixer.playing(static_cast<int>(i))) {
            output.owners[i] = owner;
            output.next_search = (i + 1) % count;
            return static_cast<int>(i);
        }
    }
    std::size_t grown = std::max<std::size_t>(first_channel_count, count * 2);
    output.mixer.allocate_channels(static_cast<int>(grown));
    output.owners.resize(grown, nullptr);
    output.owners[count] = owner;
    output.next_search = (count + 1) % grown;
    return static_cast<int>(count);
}

bool starts_with(const embedded_file& file, const char* magic, std::size_t at = 0) {
    std::size_t length = std::strlen(magic);
    return file.size >= at + length && std::memcmp(file.data + at, magic, length) == 0;
}

struct pcm {
    SDL_AudioFormat format = AUDIO_S16SYS;
    int channels = 0;
    int frequency = 0;
    std::vector<std::uint8_t> bytes;
};

std::uint32_t little_endian_32(const unsigned char* bytes) {
    return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

// Whether every chunk after the RIFF header lies within the file. The WAV reader sets
// aside as much memory as a chunk claims before it reads, so a few damaged bytes
// claiming gigabytes are turned away here.
bool chunks_within_file(const embedded_file& file) {
    constexpr std::size_t riff_header_bytes = 12, chunk_header_bytes = 8;
    std::size_t at = riff_header_bytes;
    while (file.size - at >= chunk_header_bytes) {
        std::size_t length = little_endian_32(file.data + at + 4);
        at += chunk_header_bytes;
        if (length > file.size - at) return false;
        // Chunks start at even offsets.
        at += length + (length & 1);
        if (at >= file.size) break;
    }
    return true;
}

bool decode_wav(const embedded_file& file, pcm& decoded) {
    if (!chunks_within_file(file)) return false;
    SDL_AudioSpec wav_format;
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV_RW(SDL_RWFromConstMem(file.data, static_cast<int>(file.size)), 1, &wav_format, &buffer, &length))
        return false;
    decoded.format = wav_format.format;
    decoded.channels = wav_format.channels;
    decoded.frequency = wav_format.freq;
    decoded.bytes.assign(buffer, buffer + length);
    SDL_FreeWAV(buffer);
    return true;
}

struct memory_stream {
    embedded_file file;
    std::size_t position = 0;
};

std::size_t read_memory(void* into, std::size_t size, std::size_t count, void* source) {
    auto* stream = static_cast<memory_stream*>(source);
    if (size == 0) return 0;
    std::size_t items = std::min(count, (stream->file.size - stream->position) / size);
    std::memcpy(into, stream->file.data + stream->position, items * size);
    stream->position += items * size;
    return items;
}

int seek_memory(void* source, ogg_int64_t offset, int whence) {
    auto* stream = static_cast<memory_stream*>(source);
    ogg_int64_t base = whence == SEEK_SET ? 0
                       : whence == SEEK_CUR ? static_cast<ogg_int64_t>(stream->position)
                                            : static_cast<ogg_int64_t>(stream->file.size);
    ogg_int64_t target = base + offset;
    if (target < 0 || target > static_cast<ogg_int64_t>(stream->file.size)) return -1;
    stream->position = static_cast<std::size_t>(target);
    return 0;
}

long tell_memory(void* source) {
    return static_cast<long>(static_cast<memory_stream*>(source)->position);
}

// An Ogg Vorbis stream whose headers are read; it stays in place, since the decoder
// keeps a pointer to its source.
struct ogg_stream {
    memory_stream source;
    OggVorbis_File vorbis;
    bool open = false;

    explicit ogg_stream(const embedded_file& file) : source{file} {}
    ~ogg_stream() {
        if (open) ov_clear(&vorbis);
    }
    ogg_stream(const ogg_stream&) = delete;
    ogg_stream& operator=(const ogg_stream&) = delete;
};

// A sound read far enough to know that it decodes and converts; the rest of the work,
// which is most of it, is left to finish().
struct decoding {
    pcm decoded;
    // Null for a WAV file, whose samples are read at once.
    std::unique_ptr<ogg_stream> ogg;
    SDL_AudioCVT conversion{};
    bool converts = false;

    // The samples in the output's format; none when the stream turns out too long.
    std::vector<std::uint8_t> finish();
};

bool open_ogg(const embedded_file& file, decoding& job) {
    job.ogg = std::make_unique<ogg_stream>(file);
    ov_callbacks callbacks{read_memory, seek_memory, nullptr, tell_memory};
    if (ov_open_callbacks(&job.ogg->source, &job.ogg->vorbis, nullptr, 0, callbacks) != 0) return false;
    job.ogg->open = true;
    vorbis_info* info = ov_info(&job.ogg->vorbis, -1);
    job.decoded.format = AUDIO_S16SYS;
    job.decoded.channels = info->channels;
    job.decoded.frequency = static_cast<int>(info->rate);
    return job.decoded.channels > 0 && job.decoded.frequency > 0;
}

bool read_ogg(OggVorbis_File& vorbis, pcm& decoded) {
    char buffer[16384];
    int section = 0;
    // A damaged page is skipped; a stream that keeps failing ends the sound there.
    for (int failures = 0; failures < 16;) {
        long got = ov_read(&vorbis, buffer, sizeof buffer, SDL_BYTEORDER == SDL_BIG_ENDIAN, 2, 1, &section);
        if (got == 0) break;
        if (got < 0) {
            ++failures;
            continue;
        }
        if (decoded.bytes.size() + static_cast<std::size_t>(got) > largest_sample_bytes) return false;
        decoded.bytes.insert(decoded.bytes.end(), buffer, buffer + got);
    }
    return true;
}

// Whether the samples stay within the largest sound once converted.
bool within_limit(const pcm& decoded, const SDL_AudioCVT& conversion, bool converts) {
    std::size_t growth = converts ? static_cast<std::size_t>(conversion.len_mult) : 1;
    return decoded.bytes.size() <= largest_sample_bytes / growth;
}

// Sets up the conversion to the output's format; false when there is none.
bool plan_conversion(decoding& job) {
    sample_format target = output_format();
    int needed = SDL_BuildAudioCVT(&job.conversion, job.decoded.format, static_cast<Uint8>(job.decoded.channels),
                                   job.decoded.frequency, target.format, static_cast<Uint8>(target.channels),
                                   target.frequency);
    job.converts = needed > 0;
    // A WAV file's samples are read already and measured now, an Ogg stream's once read.
    return needed >= 0 && within_limit(job.decoded, job.conversion, job.converts);
}

bool convert_to_output(pcm& decoded, SDL_AudioCVT conversion, bool converts) {
    if (!within_limit(decoded, conversion, converts)) return false;
    if (!converts) return true;
    int length = static_cast<int>(decoded.bytes.size());
    conversion.len = length;
    decoded.bytes.resize(static_cast<std::size_t>(length) * conversion.len_mult);
    conversion.buf = decoded.bytes.data();
    if (SDL_ConvertAudio(&conversion) != 0) return false;
    decoded.bytes.resize(static_cast<std::size_t>(conversion.len_cvt));
    return true;
}

std::vector<std::uint8_t> decoding::finish() {
    if (ogg && !read_ogg(ogg->vorbis, decoded)) return {};
    ogg.reset();
    if (!convert_to_output(decoded, conversion, converts)) return {};
    return std::move(decoded.bytes);
}

}  // namespace

void open_sound_output() {
    if (output.tried) return;
    output.tried = true;
    if (!mixer_loaded()) return;
    quiet_alsa();
    if (!sound_device_possible()) use_silent_device();
    bool open = ready_sdl_subsystems(SDL_INIT_AUDIO) && open_mixer();
    // Without a sound card SDL settles on a driver that cannot open; the game then
    // plays into SDL's silent device, so that channels still start and end in time.
    if (!open) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        use_silent_device();
        open = ready_sdl_subsystems(SDL_INIT_AUDIO) && open_mixer();
    }
    if (open) std::atexit(close_output);
}

bool open_sound_output_step() {
    if (output.tried) return true;
    if (!output.loading.valid()) {
        output.loading = std::async(std::launch::async, [] { return output.mixer.load(); });
        return false;
    }
    if (output.loading.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return false;
    open_sound_output();
    return true;
}

bool sound_output_open() {
    return output.open;
}

sample_format output_format() {
    return {output_frequency, AUDIO_S16SYS, output_channels};
}

sound::sound(std::shared_future<std::vector<std::uint8_t>> samples) : samples_(std::move(samples)) {}

Mix_Chunk* sound::chunk() const {
    if (!chunk_made_ && output.open) {
        const std::vector<std::uint8_t>& bytes = samples();
        if (!bytes.empty())
            chunk_ = output.mixer.quick_load_raw(const_cast<Uint8*>(bytes.data()), static_cast<Uint32>(bytes.size()));
        chunk_made_ = true;
    }
    return chunk_;
}

sound::~sound() {
    if (chunk_ && output.open) output.mixer.free_chunk(chunk_);
}

channel::channel(TSound sound)
    : sound_(std::move(sound)), index_(output.open && sound_ && sound_->chunk() ? free_mixer_channel(this) : -1) {}

channel::~channel() {
    if (owns_index()) output.owners[static_cast<std::size_t>(index_)] = nullptr;
}

bool channel::owns_index() const {
    return output.open && index_ >= 0 && static_cast<std::size_t>(index_) < output.owners.size() &&
           output.owners[static_cast<std::size_t>(index_)] == this;
}

void channel::set_volume(double volume) {
    volume_ = std::isnan(volume) ? 0 : std::clamp(volume, 0.0, 1.0);
    if (started_ && owns_index()) output.mixer.volume(index_, static_cast<int>(std::lround(volume_ * MIX_MAX_VOLUME)));
}

void channel::resume() {
    if (!started_ && plays_heard) plays_heard->played(sound_, volume_);
    if (started_ || !owns_index() || !sound_ || !sound_->chunk()) {
        started_ = true;
        return;
    }
    started_ = true;
    output.mixer.volume(index_, static_cast<int>(std::lround(volume_ * MIX_MAX_VOLUME)));
    output.mixer.play_channel(index_, sound_->chunk(), 0);
}

TSound load_sound(const Text& url, int /*flags*/) {
    embedded_file file;
    if (!open_embedded_file(url, file)) return nullptr;
    auto job = std::make_unique<decoding>();
    bool read = starts_with(file, "RIFF") && starts_with(file, "WAVE", 8) ? decode_wav(file, job->decoded)
                : starts_with(file, "OggS")                             ? open_ogg(file, *job)
                                                                        : false;
    if (!read || !plan_conversion(*job)) return nullptr;
    // The game loads its sounds before its window opens and plays none for a while, so
    // they decode beside the start-up; the first play waits for the rest, if any.
    return std::make_shared<sound>(std::async(std::launch::async, [job = std::move(job)] { return job->finish(); }));
}

TChannel new_paused_channel(const TSound& sound, const TChannel& /*reuse*/) {
    open_sound_output();
    return std::make_shared<channel>(sound);
}

void set_channel_volume(const TChannel& channel, double volume) {
    if (channel) channel->set_volume(volume);
}

void resume_channel(const TChannel& channel) {
    if (channel) channel->resume();
}

void observe_plays(play_observer* observer) {
    plays_heard = observer;
}
