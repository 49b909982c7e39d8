// Fine film grain over the drawn pixels of a picture, never turning one into the mask colour.
#pragma once
#include <cstdint>
#include <vector>

#include "tools/assetgen/canvas.h"

// Adds brightness noise of deviation `amount` (0-255 levels) to every pixel that is not `background`.
void add_grain(std::vector<rgb8>& pixels, const rgb8& background, double amount, std::uint64_t seed);
