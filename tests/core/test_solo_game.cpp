#include <algorithm>
#include <cmath>
#include "core/particle.h"
#include "tests/core/play_fixture.h"

namespace {

// A solo game played frame by frame: the player's ship aims with A and D at the
// nearest rock or drone and fires whenever a gun is loaded, until level 2 begins.
class solo_game_test : public play_fixture {
protected:
    // The level rule of the frame loop: when only the player's ship is left and no rock,
    // level n brings n big rocks and n drones.
    void advance_level() {
        if (ship::ships->Count() != 1 || rock::rocks->Count() != 0) return;
        ++level_reached;
        for (int i = 1; i <= level_reached; ++i) {
            const int x = random_int(1, display_width());
            const int y = static_cast<int>(random_real(1, display_height()));
            rock::Create(u"big", x, y);
            ship::Create(1, u"Drone " + int_to_text(i), u"drone");
        }
    }

    static void play_frame() {
        ship::update_all();
        bullet::update_all();
        rock::update_all();
        particle_emitter::update_all();
        particle::update_all();
    }

    // Where the player's ship would like to point: at the nearest rock or level drone.
    static int wanted_heading(const ship& pilot) {
        double best = 1e9, heading = pilot.rotation;
        auto consider = [&](float x, float y) {
            const double dx = x - pilot.x, dy = y - pilot.y, d = std::hypot(dx, dy);
            if (d < best) {
                best = d;
                heading = std::atan2(dy, dx) * 180 / std::acos(-1.0);
            }
        };
        for (const auto& r : *rock::rocks) consider(r->x, r->y);
        for (const auto& s : *ship::ships)
            if (s->enemy == u"drone") consider(s->x, s->y);
        return static_cast<int>(std::lround(heading));
    }

    void steer(const ship& pilot) {
        int off = (wanted_heading(pilot) - pilot.rotation) % 360;
        if (off > 180) off -= 360;
        if (off < -180) off += 360;
        hold(SDLK_a, turning_left, off < -3);
        hold(SDLK_d, turning_right, off > 3);
        key(SDLK_SPACE, true);
        key(SDLK_SPACE, false);
    }

    static void hold(SDL_Keycode code, bool& held, bool wanted) {
        if (held != wanted) key(code, wanted);
        held = wanted;
    }

    int level_reached = 0;
    bool turning_left = false;
    bool turning_right = false;
};

TEST_F(solo_game_test, the_player_clears_level_1_and_level_2_begins) {
    player_name = u"Pilot";
    ship::Create(1, player_name, u"");
    const auto pilot = ship::ships->First();
    int frames = 0;
    int most_rocks_in_level_1 = 0;
    bool drone_fired = false;
    for (; frames < 30000 && level_reached < 2; ++frames) {
        advance_level();
        steer(*pilot);
        play_frame();
        clock.advance_ms(16);
        if (level_reached == 1) most_rocks_in_level_1 = std::max(most_rocks_in_level_1, rock::rocks->Count());
        for (const auto& b : *bullet::bullets) drone_fired = drone_fired || b->enemy == u"drone";
    }
    EXPECT_EQ(level_reached, 2) << "after " << frames << " frames";
    // The big rock of level 1 broke into medium ones and those into small ones.
    EXPECT_GE(most_rocks_in_level_1, 3);
    EXPECT_TRUE(drone_fired);
    EXPECT_EQ(rock::rocks->Count(), 2);
    EXPECT_EQ(ship::ships->Count(), 3);
    EXPECT_EQ(ship::ships->First(), pilot);
}

}  // namespace
