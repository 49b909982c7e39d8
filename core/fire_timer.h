// A fired event waiting in the queue for the frame loop to consume it.
#pragma once
#include <memory>
#include "platform/lists.h"
#include "platform/texts.h"

class fire_timer {
public:
    Text name;

    // The event queue, in order of firing.
    static inline std::shared_ptr<TList<fire_timer>> fire_timers;

    // Appends a new event of that name to fire_timers.
    static void Create(const Text& name);
};
