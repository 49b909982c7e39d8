#include "platform/display.h"

#include <SDL.h>
#include <sys/prctl.h>

#include <cstdlib>
#include <string>

#include "platform/clock.h"
#include "platform/display_internal.h"
#include "platform/display_loss_internal.h"
#include "platform/opengl_probe_internal.h"

namespace {

struct display_window {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* back_buffer = nullptr;
    int width = 0;
    int height = 0;
    std::uint32_t format = SDL_PIXELFORMAT_ARGB8888;
    // On the processor the window surface itself is the back buffer: X shows it from shared
    // memory and it keeps its pixels, so no frame is copied into it.
    bool on_window_surface = false;
    // A clear waits until something needs the pixels: a frame that begins with an opaque
    // picture tiled over the whole display never does.
    bool clear_waiting = false;
};

display_window shown;
Text title;
int generation = 0;
int frames_presented = 0;
unsigned frames_cleared = 0;
bool (*frame_follow_up)() = nullptr;

// The frame schedule: each frame lasts 1000/rate whole ms, plus 1 ms whenever the
// summed remainders reach the rate, so 60 Hz gives 16, 17, 17, 16, 17, 17, ...
struct frame_schedule {
    int rate = 0;
    int remainder_sum = 0;
    // When the last frame was due; set by the first frame shown.
    std::int64_t due_us = 0;
    bool started = false;
};

frame_schedule schedule;

// The last millisecond before the deadline is slept in short steps, so that an early
// wake-up is made good and a late one stays small.
constexpr std::int64_t coarse_margin_us = 1000;

void shut_down_sdl() {
    shown = display_window{};
    ++generation;
    SDL_Quit();
}

int next_frame_ms() {
    int ms = 1000 / schedule.rate;
    schedule.remainder_sum += 1000 % schedule.rate;
    if (schedule.remainder_sum >= schedule.rate) {
        schedule.remainder_sum -= schedule.rate;
        ++ms;
    }
    return ms;
}

void wait_until(clock_source& clock, std::int64_t due_us) {
    for (std::int64_t left = due_us - clock.now_us(); left > 0; left = due_us - clock.now_us())
        clock.sleep_us(left > 2 * coarse_margin_us ? left - coarse_margin_us : left);
}

// Sleeps until the frame is due; a frame that is already late starts a new schedule now.
// The first frame follows no other, so it is shown as soon as it is drawn and the
// schedule counts from it: the start-up between opening the display and the first frame
// is not held to a frame's length.
void pace_frame() {
    if (schedule.rate <= 0) return;
    clock_source& clock = current_clock_source();
    std::int64_t now = clock.now_us();
    if (!schedule.started) {
        schedule.started = true;
        schedule.due_us = now;
        return;
    }
    schedule.due_us += next_frame_ms() * std::int64_t{1000};
    if (schedule.due_us <= now)
        schedule.due_us = now;
    else
        wait_until(clock, schedule.due_us);
}

// On the processor a back buffer in the window's own RGB888 is shown by a plain copy, not a
// conversion of every pixel: no colour that the drawing makes depends on the target's alpha.
std::uint32_t back_buffer_format() {
    SDL_RendererInfo info;
    bool on_processor = SDL_GetRendererInfo(shown.renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
    if (on_processor && SDL_GetWindowPixelFormat(shown.window) == SDL_PIXELFORMAT_RGB888) return SDL_PIXELFORMAT_RGB888;
    return SDL_PIXELFORMAT_ARGB8888;
}

bool make_back_buffer(int width, int height) {
    if ((shown.back_buffer || shown.on_window_surface) && shown.width == width && shown.height == height) return true;
    if (shown.back_buffer) SDL_DestroyTexture(shown.back_buffer);
    shown.back_buffer = nullptr;
    shown.format = back_buffer_format();
    shown.on_window_surface = shown.format == SDL_PIXELFORMAT_RGB888;
    if (!shown.on_window_surface) {
        shown.back_buffer =
            SDL_CreateTexture(shown.renderer, shown.format, SDL_TEXTUREACCESS_TARGET, width, height);
        if (!shown.back_buffer) return false;
    }
    shown.width = width;
    shown.height = height;
    SDL_SetRenderTarget(shown.renderer, shown.back_buffer);
    clear_screen();
    return true;
}

// The renderer that the user names in SDL_RENDER_DRIVER; empty when none is named.
std::string named_render_driver() {
    const char* named = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    return named ? named : "";
}

bool names_software(const std::string& driver) {
    return SDL_strcasecmp(driver.c_str(), "software") == 0;
}

// Where OpenGL is missing or drawn on the processor, SDL's software renderer costs far
// less: the GPU-less machine's OpenGL would draw every frame on the processor again.
bool software_path() {
    std::string named = named_render_driver();
    if (!named.empty()) return names_software(named);
    if (!gpu_device_present()) return true;
    std::string renderer = opengl_probe_result();
    return renderer.empty() || software_rasteriser(renderer);
}

int software_driver_index() {
    SDL_RendererInfo info;
    for (int i = 0; i < SDL_GetNumRenderDrivers(); ++i)
        if (SDL_GetRenderDriverInfo(i, &info) == 0 && names_software(info.name)) return i;
    return -1;
}

bool make_window(int width, int height) {
    if (shown.window) {
        SDL_SetWindowSize(shown.window, width, height);
        SDL_SetWindowTitle(shown.window, text_to_utf8(title).c_str());
        return true;
    }
    bool software = software_path();
    // The software renderer draws onto the plain window surface, which X shows from shared
    // memory; without this SDL would show that surface through an OpenGL texture. A window
    // made for OpenGL from the start spares an accelerated renderer remaking it; where the
    // video driver has no OpenGL (no screen), a plain window serves the software renderer.
    if (software) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    Uint32 accelerated = SDL_WINDOW_SHOWN | SDL_WINDOW_OPENGL;
    for (Uint32 flags : {software ? Uint32{SDL_WINDOW_SHOWN} : accelerated, Uint32{SDL_WINDOW_SHOWN}}) {
        shown.window = SDL_CreateWindow(text_to_utf8(title).c_str(), SDL_WINDOWPOS_CENTERED,
                                        SDL_WINDOWPOS_CENTERED, width, height, flags);
        if (shown.window) break;
    }
    if (!shown.window) return false;
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
    shown.renderer =
        SDL_CreateRenderer(shown.window, software ? software_driver_index() : -1, SDL_RENDERER_TARGETTEXTURE);
    if (!shown.renderer) {
        SDL_DestroyWindow(shown.window);
        shown.window = nullptr;
        return false;
    }
    return true;
}

// The viewport's clip rectangle, put back after work on the whole target.
void restore_clip(const SDL_Rect& clip, bool clipped) {
    SDL_RenderSetClipRect(shown.renderer, clipped ? &clip : nullptr);
}

}  // namespace

bool ready_sdl_subsystems(std::uint32_t subsystems) {
    static bool exit_hooked = false;
    if (SDL_WasInit(subsystems) == subsystems) return true;
    // The probe runs while the rest of the start-up goes on, and only where a GPU might
    // draw OpenGL and no renderer is named.
    if ((subsystems & SDL_INIT_VIDEO) && !SDL_WasInit(SDL_INIT_VIDEO) && named_render_driver().empty() &&
        gpu_device_present())
        start_opengl_probe();
    if (SDL_InitSubSystem(subsystems) != 0) return false;
    if (!exit_hooked) {
        exit_hooked = true;
        std::atexit(shut_down_sdl);
    }
    return true;
}

SDL_Renderer* display_renderer() {
    return shown.renderer;
}

SDL_Renderer* drawing_renderer() {
    if (shown.clear_waiting) {
        shown.clear_waiting = false;
        SDL_Rect clip;
        SDL_RenderGetClipRect(shown.renderer, &clip);
        bool clipped = SDL_RenderIsClipEnabled(shown.renderer);
        SDL_RenderSetClipRect(shown.renderer, nullptr);
        SDL_SetRenderDrawColor(shown.renderer, 0, 0, 0, 255);
        SDL_RenderClear(shown.renderer);
        restore_clip(clip, clipped);
    }
    return shown.renderer;
}

bool clear_waits() {
    return shown.clear_waiting;
}

void skip_waiting_clear() {
    shown.clear_waiting = false;
}

SDL_Texture* display_back_buffer() {
    return shown.back_buffer;
}

std::uint32_t display_pixel_format() {
    return shown.format;
}

SDL_Surface* display_surface() {
    if (!shown.on_window_surface) return nullptr;
    SDL_RenderFlush(shown.renderer);
    return SDL_GetWindowSurface(shown.window);
}

int display_generation() {
    return generation;
}

int presented_frames() {
    return frames_presented;
}

unsigned cleared_frames() {
    return frames_cleared;
}

void after_each_frame(bool (*work)()) {
    frame_follow_up = work;
}

void set_application_title(const Text& new_title) {
    title = new_title;
    if (shown.window) SDL_SetWindowTitle(shown.window, text_to_utf8(title).c_str());
}

int open_display(int width, int height, int /*depth*/, int rate, int /*flags*/) {
    if (width <= 0 || height <= 0 || !ready_sdl_subsystems(SDL_INIT_VIDEO)) return 0;
    if (!make_window(width, height) || !make_back_buffer(width, height)) return 0;
    watch_display_connection();
    SDL_StartTextInput();
    // Lets the frame pacing's sleeps end close to the asked time.
    prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
    schedule = frame_schedule{rate, 0, 0, false};
    return 1;
}

void present_frame(int /*sync*/) {
    if (!drawing_renderer()) return;
    SDL_Rect clip;
    SDL_RenderGetClipRect(shown.renderer, &clip);
    bool clipped = SDL_RenderIsClipEnabled(shown.renderer);
    if (shown.back_buffer) {
        SDL_SetRenderTarget(shown.renderer, nullptr);
        SDL_SetTextureBlendMode(shown.back_buffer, SDL_BLENDMODE_NONE);
        SDL_RenderCopy(shown.renderer, shown.back_buffer, nullptr, nullptr);
    }
    // The frame's drawing is done before the wait, so that the frame shows close to its time.
    SDL_RenderFlush(shown.renderer);
    pace_frame();
    SDL_RenderPresent(shown.renderer);
    ++frames_presented;
    SDL_SetRenderTarget(shown.renderer, shown.back_buffer);
    restore_clip(clip, clipped);
    if (frame_follow_up && frame_follow_up()) frame_follow_up = nullptr;
}

void clear_screen() {
    ++frames_cleared;
    if (shown.renderer) shown.clear_waiting = true;
}

int display_width() {
    return shown.width;
}

int display_height() {
    return shown.height;
}

std::vector<std::uint32_t> read_back_buffer() {
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(shown.width) * shown.height);
    if (!drawing_renderer()) return pixels;
    SDL_RenderReadPixels(shown.renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), shown.width * 4);
    // The window shows no transparency: what is read is what a player sees.
    for (std::uint32_t& pixel : pixels) pixel |= 0xFF000000u;
    return pixels;
}
