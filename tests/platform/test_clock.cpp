/*
 * Tests the platform clock first against real time and then on a fake source. A scoped_fake_clock
 * takes over as the current clock source while it lives, so clock_ms and sleep_ms answer from it
 * without any waiting. Real-time tests only set bounds, since a sleep may overrun, while
 * fake-clock tests expect exact values.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <limits>

#include "platform/clock.h"
#include "tests/support/fake_clock.h"

namespace {

TEST(system_clock, counts_milliseconds_and_sleeps_at_least_as_asked) {
    int before = clock_ms();
    auto start = std::chrono::steady_clock::now();
    sleep_ms(20);
    auto slept = std::chrono::steady_clock::now() - start;
    EXPECT_GE(slept, std::chrono::milliseconds(20));
    // The wait is measured on steady_clock, so clock_ms gets one millisecond of slack.
    EXPECT_GE(clock_ms() - before, 19);
}

TEST(system_clock, a_sleep_of_zero_or_less_returns_at_once) {
    auto start = std::chrono::steady_clock::now();
    sleep_ms(0);
    sleep_ms(-1000);
    sleep_ms(std::numeric_limits<int>::min());
    // Loose enough for a busy machine, yet a sleep that took -1000 by its magnitude would last a
    // second and fail.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100));
}

TEST(fake_clock_source, time_moves_only_by_hand_and_by_sleeping) {
    scoped_fake_clock clock;
    clock.set_ms(1000);
    EXPECT_EQ(clock_ms(), 1000);
    clock.advance_us(999);
    // Part milliseconds are cut off, not rounded: 1000.999 ms still reads 1000.
    EXPECT_EQ(clock_ms(), 1000);
    clock.advance_us(1);
    EXPECT_EQ(clock_ms(), 1001);
    sleep_ms(16);
    EXPECT_EQ(clock_ms(), 1017);
    sleep_ms(0);
    sleep_ms(-5);
    EXPECT_EQ(clock_ms(), 1017);
    // Only the 16 ms sleep counts; zero and negative ones leave no trace.
    EXPECT_EQ(clock.sleeps(), 1);
    EXPECT_EQ(clock.slept_us(), 16000);
}

TEST(fake_clock_source, the_millisecond_clock_wraps_at_32_bits) {
    scoped_fake_clock clock;
    struct { std::int64_t ms; int expected; } cases[] = {
        {2147483647, 2147483647},
        {2147483648, -2147483647 - 1},
        {4294967295, -1},
        {4294967296, 0},
        {4294967296 + 5, 5},
    };
    for (const auto& c : cases) {
        clock.set_ms(c.ms);
        EXPECT_EQ(clock_ms(), c.expected) << c.ms;
    }
    clock.set_ms(2147483647);
    int before = clock_ms();
    clock.advance_ms(10);
    // The clock now reads -2147483639. Unsigned subtraction wraps and gives 10, where a signed one
    // would overflow.
    EXPECT_EQ(static_cast<int>(static_cast<unsigned>(clock_ms()) - static_cast<unsigned>(before)), 10);
}

TEST(fake_clock_source, the_system_clock_returns_after_the_scope) {
    {
        scoped_fake_clock clock;
        clock.set_ms(5);
        EXPECT_EQ(clock_ms(), 5);
        EXPECT_EQ(&current_clock_source(), &clock);
    }
    EXPECT_EQ(dynamic_cast<fake_clock*>(&current_clock_source()), nullptr);
    auto start = std::chrono::steady_clock::now();
    sleep_ms(5);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(5));
}

}  // namespace
