// The millisecond clock and sleeping, replaceable by a test.
#pragma once
#include <cstdint>

// Milliseconds since system start, as a wrapping signed 32-bit value.
int clock_ms();
// Sleeps for ms milliseconds; a negative or zero value does not wait.
void sleep_ms(int ms);

// Where time comes from. The system clock serves unless a test installs its own
// (a fake clock advanced by hand); the frame pacing uses it too.
class clock_source {
public:
    virtual ~clock_source() = default;
    // Microseconds on a monotonic scale whose milliseconds are clock_ms().
    virtual std::int64_t now_us() = 0;
    virtual void sleep_us(std::int64_t us) = 0;
};
// Installs a clock for the whole process; null restores the system clock.
void use_clock_source(clock_source* source);
// The clock in force, for code that needs finer steps than milliseconds (frame pacing).
clock_source& current_clock_source();
