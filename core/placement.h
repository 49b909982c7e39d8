// Where new ships and rocks may stand, and how objects cross the screen edges.
#pragma once
#include <memory>
#include "core/distance.h"
#include "platform/display.h"
#include "platform/lists.h"
#include "platform/random.h"

// New ships keep this far from every rock, and new rocks this far from every ship.
inline constexpr double keep_clear_distance = 64;
// A placement gives up after this many passes that moved it (a crowded screen may
// leave no clear place) and keeps the last place it drew.
inline constexpr int placement_pass_limit = 1000;

// Walks the others pass after pass; each one nearer than keep_clear_distance to (x, y)
// moves it to a random whole-pixel place on the screen, until a pass moves nothing.
template <class T> void keep_clear_of(const std::shared_ptr<TList<T>>& others, float& x, float& y) {
    if (!others) return;
    for (int pass = 0; pass < placement_pass_limit; ++pass) {
        bool moved = false;
        for (const auto& o : *others) {
            if (distance(o->x, o->y, x, y) < keep_clear_distance) {
                x = static_cast<float>(random_int(1, display_width()));
                y = static_cast<float>(random_int(1, display_height()));
                moved = true;
            }
        }
        if (!moved) return;
    }
}

// Off one edge, on at the other, x first; a position exactly on an edge stays.
void wrap_to_display(float& x, float& y);
