// The shared fixture of the game-core tests: the 21 embedded files registered,
// the platform started with its 640 x 480 window (software renderer, opened once
// per process), the class lists of timers, events and effects new and empty,
// a fake clock standing at 100000 ms and the generator seeded with a fixed value.
// Tests of other game classes derive from core_fixture and create their own
// lists in SetUp after calling core_fixture::SetUp().
#pragma once
#include <gtest/gtest.h>
#include "assets/embedded_assets.h"
#include "core/fire_timer.h"
#include "core/particle.h"
#include "core/particle_emitter.h"
#include "core/timer.h"
#include "platform/display.h"
#include "platform/drawing.h"
#include "platform/embedded.h"
#include "platform/images.h"
#include "platform/input.h"
#include "platform/platform.h"
#include "platform/random.h"
#include "tests/support/fake_clock.h"

class core_fixture : public ::testing::Test {
protected:
    static constexpr int start_ms = 100000;
    static constexpr int seed = 1234;

    void SetUp() override {
        start_platform();
        timer::timers = TList<timer>::New();
        fire_timer::fire_timers = TList<fire_timer>::New();
        particle::particles = TList<particle>::New();
        particle_emitter::emitters = TList<particle_emitter>::New();
        clock.set_ms(start_ms);
        seed_random(seed);
        reset_drawing();
        flush_keys();
        clear_screen();
    }

    // The drawing state and loading settings as the platform starts them.
    static void reset_drawing() {
        set_colour(255, 255, 255);
        set_alpha(1);
        set_blend_mode(mask_blend);
        set_rotation(0);
        set_scale(1, 1);
        set_mask_colour(0, 0, 0);
        set_auto_centre_handle(1);
    }

    scoped_fake_clock clock;

private:
    static void start_platform() {
        static const bool started = [] {
            register_embedded_assets();
            initialise_platform();
            open_display(640, 480, 0, 60, 0);
            return true;
        }();
        (void)started;
    }
};
