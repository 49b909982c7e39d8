// The game's pictures, painted from a seed. Each gives the finished 8-bit picture at its
// file's size; masked pictures leave their background colour exactly where nothing is drawn.
// `grain` is the fine detail the size fitter may add to fill a file: film grain in most
// pictures, more faint distant stars in the star tile.
#pragma once
#include <cstdint>

#include "tools/assetgen/png_file.h"

// The fighter, nose up, on black.
png_picture paint_ship(double grain);
// A glowing shot, nose up, on the mask colour (248, 0, 248).
png_picture paint_bullet(double grain);
// The gun gauge icon, pointing right, light so that the gauge's tint shows.
png_picture paint_missile(double grain);
// A rock of radius `radius` (pixels) in a 129 x 131 picture on black.
png_picture paint_rock(std::uint32_t seed, double radius, double grain);
// The 256 x 256 star tile, opaque, repeating without seams.
png_picture paint_stars(std::uint32_t seed, double grain);
// A soft grey puff on black.
png_picture paint_smoke(std::uint32_t seed, double grain);
// A fireball in a 256-colour palette on black.
png_picture paint_fire(std::uint32_t seed, double grain);
// A burst of fire on black; `variant` 0 or 1 gives the two explosion pictures.
png_picture paint_explosion(std::uint32_t seed, int variant, double grain);
// The GUI skin: the framed panel, the two button looks, the two arrows and the paper.
png_picture paint_window(double grain);
png_picture paint_button(bool pressed, double grain);
png_picture paint_arrow(bool up, double grain);
png_picture paint_paper(std::uint32_t seed, double grain);
