// A fresh widget kit for each test, on the real display under the dummy video
// driver, with the embedded skin and a clock that moves only by hand.
#pragma once
#include <SDL.h>
#include <gtest/gtest.h>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>
#include "gui/gui_element.h"
#include "gui/window.h"
#include "platform/display.h"
#include "tests/support/fake_clock.h"

class gui_test : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Far from zero, so that no button made in a test starts inside its pressed look.
    static constexpr std::int64_t start_ms = 1000000;
    scoped_fake_clock clock;
};

// A window over the whole display, shown, in gui_list.
std::shared_ptr<window> shown_window();
// Replaces the skin with one whose six images are all missing, so that widgets
// draw only their texts; the button caches are emptied too.
void use_blank_skin();
// The back buffer after clearing it and running draw.
std::vector<std::uint32_t> frame_of(const std::function<void()>& draw);
// Queues one typed character per UTF-8 code point of text, as the keyboard would.
void type_text(const std::string& text);
// Queues a press and release of the key.
void press_key(SDL_Keycode key);
// Queues the mouse moving to (x, y), and also a left click there when click is set.
void mouse_event_at(int x, int y, bool click);
// Runs one owner's pass of the kit with the given mouse state.
void pass(int mouse_hit, int mouse_x, int mouse_y);
