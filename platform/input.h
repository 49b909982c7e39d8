// Keyboard and mouse, with Windows virtual-key codes. Every query first handles
// pending window events.
#pragma once

int key_down(int code);
// Presses since the last call for that key (a held key counts once), then reset.
int key_hit(int code);
// The next typed character code from a queue of 256 (0 when empty; overflow dropped).
// Backspace, Tab, Return and Escape arrive as 8, 9, 13 and 27.
int next_typed_char();
// Clears the typed-character queue and every key state.
void flush_keys();
int get_mouse_x();
int get_mouse_y();
// Presses of the button (1 = left) since the last call, then reset.
int mouse_button_hit(int button);
// 1 once after the window was asked to close.
int close_requested();
