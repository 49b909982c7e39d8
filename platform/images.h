// Images loaded from embedded files.
#pragma once
#include <memory>
#include "platform/texts.h"

class image;
using TImage = std::shared_ptr<image>;

enum image_flags { masked_image = 1, smooth_image = 2 };

// Loads a PNG from "incbin::" + name; flag 1 masked (in pictures without alpha,
// pixels of the mask colour become transparent), flag 2 smooth scaling, -1 both.
// Gives null when the file is missing or not a picture.
TImage load_image(const Text& url, int flags);
// The mask colour for later loads; starts black.
void set_mask_colour(int red, int green, int blue);
// On: later loads have their handle at the image centre, else at the top-left corner.
void set_auto_centre_handle(int on);
int image_width(const TImage& image);
int image_height(const TImage& image);
// 1 when the two images, placed as draw_image places them (integer positions,
// handle, rotation, scale), share a pixel whose alpha is 128 or more in both.
int images_overlap(const TImage& a, double ax, double ay, int aframe, double arotation, double asx, double asy,
                   const TImage& b, double bx, double by, int bframe, double brotation, double bsx, double bsy);
