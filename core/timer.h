// Named repeating events: each time its interval has passed, a timer queues a
// fire_timer bearing its event name.
#pragma once
#include <cstdint>
#include <memory>
#include "platform/lists.h"
#include "platform/texts.h"

// now > since + interval on signed 32-bit values, the sum wrapping as the clock does.
inline bool interval_passed(int now, int since, int interval) {
    return now > static_cast<int>(static_cast<std::uint32_t>(since) + static_cast<std::uint32_t>(interval));
}

class timer {
public:
    int interval = 0;
    Text event_name;
    // How many more firings follow the next one; -1 = for ever.
    int how_many = 0;
    // Clock time of the last firing, or the start time given at creation.
    int start_time = 0;

    // The live timers, in order of creation.
    static inline std::shared_ptr<TList<timer>> timers;

    // Makes a timer holding the four values and appends it to timers.
    static void Create(int interval, const Text& event_name, int how_many, int start_time);
    // Queues the event of every timer that is due at now, at most once each, and
    // removes the timers whose count has run out.
    static void update_all(int now);

private:
    void fire(int now);
};
