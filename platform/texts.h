// Texts: sequences of 16-bit character codes, and their conversions.
// No conversion depends on the process locale.
#pragma once
#include <string>
#include <string_view>
#include <vector>

using Text = std::u16string;

// The concatenation of a and b.
Text concat_text(const Text& a, const Text& b);
// 0 when equal, negative when a sorts before b, positive after (by character code).
int compare_text(const Text& a, const Text& b);
// The one-character text of the given code (its low 16 bits).
Text char_to_text(int code);
// The first n characters (all when n exceeds the length, "" when n <= 0).
Text text_left(const Text& text, int n);
// count characters from the 1-based start; a negative count takes the rest. The
// window is clipped to the text: a start before 1 takes fewer characters, a start
// past the end gives "".
Text text_mid(const Text& text, int start, int count = -1);
// 1-based position of sub at or after start, 0 when absent. A start before 1
// searches from the beginning; an empty sub is found at the start (up to length + 1).
int text_find(const Text& text, const Text& sub, int start = 1);
// Drops codes up to 32 at both ends.
Text text_trim(const Text& text);
// The pieces between separators; empty pieces are kept. An empty separator gives
// the whole text as one piece.
std::vector<Text> text_split(const Text& text, const Text& separator);
// Plain decimal with a leading "-" for negative values.
Text int_to_text(int value);
// C "%#.9g" of the 32-bit value: 100.0 gives 100.000000; "inf", "-inf", "nan".
Text float_to_text(float value);
// Leading white space, optional sign, decimal digits up to the first other
// character; 0 without digits. Out-of-range values wrap to 32 bits.
int text_to_int(const Text& text);
// C atof rules, as a 32-bit value.
float text_to_float(const Text& text);
// A new 8-bit copy holding the low byte of each code; release it with free_cstring.
char* text_to_cstring(const Text& text);
void free_cstring(char* cstring);
// Each byte becomes the character of the same code (0-255); null gives "".
Text cstring_to_text(const char* cstring);

// UTF-8 at the edges of the program (source literals, the console, file names).
Text utf8_to_text(std::string_view utf8);
std::string text_to_utf8(const Text& text);
