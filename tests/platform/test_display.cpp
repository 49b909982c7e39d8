#include <gtest/gtest.h>

#include <vector>

#include "platform/display.h"
#include "tests/support/fake_clock.h"

namespace {

// The lengths of the next frames in ms, as the pacing makes them on a fake clock.
std::vector<std::int64_t> frame_lengths(fake_clock& clock, int frames) {
    std::vector<std::int64_t> lengths;
    for (int i = 0; i < frames; ++i) {
        std::int64_t before = clock.now_us();
        present_frame();
        lengths.push_back((clock.now_us() - before) / 1000);
    }
    return lengths;
}

struct pacing_case {
    int rate;
    std::vector<std::int64_t> lengths;
};

TEST(display_test, frames_last_whole_milliseconds_plus_one_when_the_remainders_reach_the_rate) {
    const pacing_case cases[] = {
        {60, {16, 17, 17, 16, 17, 17, 16}},  // 1000 mod 60 = 40
        {50, {20, 20, 20}},
        {70, {14, 14, 14, 15, 14, 14, 15}},  // 1000 mod 70 = 20
        {144, {6, 7, 7, 7, 7, 7, 7}},        // 1000 mod 144 = 136
    };
    for (const pacing_case& c : cases) {
        SCOPED_TRACE(c.rate);
        scoped_fake_clock clock;
        clock.set_ms(5000);
        ASSERT_EQ(open_display(640, 480, 0, c.rate, 0), 1);
        EXPECT_EQ(frame_lengths(clock, static_cast<int>(c.lengths.size())), c.lengths);
    }
}

TEST(display_test, a_frame_waits_only_for_what_is_left_of_its_time) {
    scoped_fake_clock clock;
    ASSERT_EQ(open_display(640, 480, 0, 60, 0), 1);
    clock.advance_us(10500);  // the frame's own work
    present_frame();
    EXPECT_EQ(clock.now_us(), 16000);
}

TEST(display_test, a_late_frame_is_shown_at_once_and_the_schedule_starts_again) {
    scoped_fake_clock clock;
    ASSERT_EQ(open_display(640, 480, 0, 60, 0), 1);
    present_frame();  // due at 16 ms
    clock.advance_ms(40);
    int sleeps = clock.sleeps();
    present_frame();  // due at 33 ms, now 56 ms: late
    EXPECT_EQ(clock.sleeps(), sleeps);
    EXPECT_EQ(clock.now_us(), 56000);
    // The next frame is 17 ms after the late one, not at the old schedule's 50 ms.
    present_frame();
    EXPECT_EQ(clock.now_us(), 73000);
}

TEST(display_test, the_display_has_the_asked_size) {
    ASSERT_EQ(open_display(640, 480, 0, 60, 0), 1);
    EXPECT_EQ(display_width(), 640);
    EXPECT_EQ(display_height(), 480);
    EXPECT_EQ(read_back_buffer().size(), 640u * 480u);
    EXPECT_EQ(read_back_buffer()[1234], 0xFF000000u);
}

}  // namespace
