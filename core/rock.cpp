#include "core/rock.h"
#include "core/placement.h"
#include "core/particle_emitter.h"
#include "core/play_sound.h"
#include "core/ship.h"
#include "core/whole_numbers.h"
#include "platform/display.h"
#include "platform/drawing.h"
#include "platform/maths.h"
#include "platform/random.h"

namespace {

const Text big_size = u"big";
const Text medium_size = u"medium";
const Text small_size = u"small";

constexpr int most_health = 30;
constexpr int fastest_drift = 2;
// A broken rock's two fragments start this far to its left and right.
constexpr double fragment_offset = 50;
// A touched ship is pushed along the rock's drift at this many times its speed.
constexpr int push_factor = 5;
constexpr int most_crash_damage = 8;
constexpr double crash_volume = 0.3;

}

void rock::loadimages() {
    set_mask_colour(0, 0, 0);
    big_rock_image = load_image(u"incbin::bigrock.png", -1);
    medium_rock_image = load_image(u"incbin::medrock.png", -1);
    small_rock_image = load_image(u"incbin::smallrock.png", -1);
}

void rock::Create(const Text& size, int x, int y) {
    auto r = std::make_shared<rock>();
    r->x = static_cast<float>(x);
    r->y = static_cast<float>(y);
    r->health = random_int(1, most_health);
    r->rotation = random_int(1, 360);
    r->direction = random_int(1, 360);
    r->speed = random_int(1, fastest_drift);
    r->size = size;
    if (size == big_size) r->image = big_rock_image;
    if (size == medium_size) r->image = medium_rock_image;
    if (size == small_size) r->image = small_rock_image;
    r->xspeed = static_cast<float>(cosine_degrees(r->direction) * r->speed);
    r->yspeed = static_cast<float>(sine_degrees(r->direction) * r->speed);
    rocks->AddLast(r);
    keep_clear_of(ship::ships, r->x, r->y);
}

void rock::update_all() {
    for (const auto& r : *rocks) r->update();
}

// A rock that breaks on one ship still crashes into the others it touches.
void rock::update() {
    rotation = wrapping_add(rotation, 1);
    x = x + xspeed;
    y = y + yspeed;
    set_rotation(static_cast<double>(rotation) + 90);
    wrap_to_display(x, y);
    draw();
    for (const auto& s : *ship::ships) {
        if (images_overlap(image, truncate_toward_zero(x), truncate_toward_zero(y), 0, rotation, 1, 1,
                           ship::ship_image, truncate_toward_zero(s->x), truncate_toward_zero(s->y), 0, s->rotation,
                           s->scale, s->scale) != 0)
            crash_into(*s);
    }
}

void rock::draw() const {
    set_scale(1, 1);
    set_blend_mode(alpha_blend);
    set_colour(255, 255, 255);
    set_alpha(1);
    if (image) draw_image(image, x, y, 0);
}

// Ship and rock lose the same points, and the ship is pushed along the rock's drift.
void rock::crash_into(ship& s) {
    const int n = random_int(1, most_crash_damage);
    s.damage(n);
    s.xspeed = static_cast<float>(push_factor * speed * cosine_degrees(direction));
    s.yspeed = static_cast<float>(push_factor * speed * sine_degrees(direction));
    damage(n);
    play_at_volume(ship::crash_sound, crash_volume);
}

// Every blow that leaves the health below 1 bursts the rock again, even once it is gone.
void rock::damage(int n) {
    health = wrapping_sub(health, n);
    if (health >= 1) return;
    burst();
    rocks->Remove(this);
}

void rock::burst() {
    particle_emitter::Launch_effect(u"small explosion", truncate_toward_zero(x), truncate_toward_zero(y));
    Text fragment;
    if (size == big_size) fragment = medium_size;
    if (size == medium_size) fragment = small_size;
    if (fragment.empty()) return;
    Create(fragment, truncate_toward_zero(x - fragment_offset), truncate_toward_zero(y));
    Create(fragment, truncate_toward_zero(x + fragment_offset), truncate_toward_zero(y));
}
