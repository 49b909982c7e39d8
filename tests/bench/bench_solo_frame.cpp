// A heavy solo frame: level 20, with 20 big rocks and fragments of a few more (20
// medium and 20 small rocks), 20 drones aiming and firing at the player, and the
// smoke and explosions of their hits and crashes. The level is built anew every
// second of play (outside the timing), so every frame measured is one of the first
// 60 of such a level. BM_frame times the frame's whole work on the software renderer
// (background, the five updates with their drawing, the cleared buffer); its counters
// say where the time goes, in microseconds per frame.
#include <benchmark/benchmark.h>
#include <chrono>
#include "assets/embedded_assets.h"
#include "core/bullet.h"
#include "core/globals.h"
#include "core/particle.h"
#include "core/particle_emitter.h"
#include "core/rock.h"
#include "core/ship.h"
#include "platform/display.h"
#include "platform/drawing.h"
#include "platform/embedded.h"
#include "platform/images.h"
#include "platform/platform.h"
#include "platform/random.h"
#include "platform/sound.h"
#include "tests/support/fake_clock.h"

namespace {

constexpr int heavy_level = 20;
constexpr int frames_per_level = 60;

fake_clock game_clock;

void start_game() {
    static const bool started = [] {
        register_embedded_assets();
        initialise_platform();
        use_clock_source(&game_clock);
        game_clock.set_ms(100000);
        open_display(640, 480, 0, 60, 0);
        ship::explosion_sound = load_sound(u"incbin::explosion.wav", 0);
        ship::crash_sound = load_sound(u"incbin::crash.wav", 0);
        bullet::laser_sound = load_sound(u"incbin::laser.ogg", 0);
        bullet::hit_sound = load_sound(u"incbin::hit.wav", 0);
        net_host = create_replication_host();
        local_object = create_replicated_object(*net_host);
        set_auto_centre_handle(1);
        stars_image = load_image(u"incbin::stars.png", -1);
        rock::loadimages();
        for (int slot = 0; slot < slot_count; ++slot) set_replicated_text(*local_object, slot, u"");
        player_name = u"Pilot";
        return true;
    }();
    (void)started;
}

// The player, level 20's big rocks and drones as the level rule makes them, and the
// fragments of a few rocks broken already; the drones' guns loaded.
void build_level() {
    seed_random(20);
    bullet::bullets = TList<bullet>::New();
    ship::ships = TList<ship>::New();
    rock::rocks = TList<rock>::New();
    particle::particles = TList<particle>::New();
    particle_emitter::emitters = TList<particle_emitter>::New();
    ship::Create(1, player_name, u"");
    for (int i = 1; i <= heavy_level; ++i) {
        rock::Create(u"big", random_int(1, display_width()), static_cast<int>(random_real(1, display_height())));
        ship::Create(1, u"Drone " + int_to_text(i), u"drone");
    }
    for (const char16_t* size : {u"medium", u"small"})
        for (int i = 0; i < heavy_level; ++i)
            rock::Create(size, random_int(1, display_width()), random_int(1, display_height()));
    for (const auto& s : *ship::ships) s->bullet1_reload = s->bullet2_reload = 100;
}

using stage_clock = std::chrono::steady_clock;

// Time spent in each stage of the frame, summed over the frames measured.
struct stage_times {
    double background = 0, ships = 0, bullets = 0, rocks = 0, effects = 0, clear = 0;
    stage_clock::time_point mark = stage_clock::now();

    void lap(double& stage) {
        const auto now = stage_clock::now();
        stage += std::chrono::duration<double, std::micro>(now - mark).count();
        mark = now;
    }
};

void BM_frame(benchmark::State& state) {
    start_game();
    stage_times times;
    long frame = 0;
    double bullets = 0, rocks = 0, particles = 0;
    for (auto _ : state) {
        if (frame++ % frames_per_level == 0) {
            state.PauseTiming();
            build_level();
            state.ResumeTiming();
        }
        times.mark = stage_clock::now();
        set_auto_centre_handle(1);
        set_rotation(0);
        set_alpha(1);
        set_colour(255, 255, 255);
        tile_image(stars_image, 0, 0, 0);
        times.lap(times.background);
        ship::update_all();
        times.lap(times.ships);
        bullet::update_all();
        times.lap(times.bullets);
        rock::update_all();
        times.lap(times.rocks);
        particle_emitter::update_all();
        particle::update_all();
        times.lap(times.effects);
        clear_screen();
        times.lap(times.clear);
        game_clock.advance_ms(16);
        bullets += bullet::bullets->Count();
        rocks += rock::rocks->Count();
        particles += particle::particles->Count();
    }
    using benchmark::Counter;
    const auto per_frame = [](double sum) { return Counter(sum, Counter::kAvgIterations); };
    state.counters["background_us"] = per_frame(times.background);
    state.counters["ships_us"] = per_frame(times.ships);
    state.counters["bullets_us"] = per_frame(times.bullets);
    state.counters["rocks_us"] = per_frame(times.rocks);
    state.counters["effects_us"] = per_frame(times.effects);
    state.counters["clear_us"] = per_frame(times.clear);
    state.counters["bullets"] = per_frame(bullets);
    state.counters["rocks"] = per_frame(rocks);
    state.counters["particles"] = per_frame(particles);
}
BENCHMARK(BM_frame)->Unit(benchmark::kMicrosecond)->Iterations(600);

}  // namespace

BENCHMARK_MAIN();
