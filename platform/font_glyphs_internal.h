// The built-in 8 x 16 font: one bitmap per character code from 32 to 127.
#pragma once

inline constexpr int font_first_code = 32;
inline constexpr int font_glyph_count = 96;
inline constexpr int font_glyph_width = 8;
inline constexpr int font_glyph_height = 16;

// Row by row, the leftmost pixel in the highest bit.
extern const unsigned char font_glyphs[font_glyph_count][font_glyph_height];
