#include "core/timer.h"
#include "core/fire_timer.h"

void timer::Create(int interval, const Text& event_name, int how_many, int start_time) {
    auto t = std::make_shared<timer>();
    t->interval = interval;
    t->event_name = event_name;
    t->how_many = how_many;
    t->start_time = start_time;
    timers->AddLast(t);
}

void timer::update_all(int now) {
    for (const auto& t : *timers)
        if (interval_passed(now, t->start_time, t->interval)) t->fire(now);
}

// Queues the event once, however late, and counts down; the next interval runs
// from this update. A count of -1 never runs out; one below -1 fires just once.
void timer::fire(int now) {
    fire_timer::Create(event_name);
    start_time = now;
    if (how_many > 0)
        --how_many;
    else if (how_many != -1)
        timers->Remove(this);
}
