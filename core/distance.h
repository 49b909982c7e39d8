// How far apart two points are; ships and rocks keep clear of each other by it.
#pragma once

// New ships keep this far from every rock, and new rocks this far from every ship.
inline constexpr double keep_clear_distance = 64;

// The Euclidean distance of (x1, y1) and (x2, y2), worked out in double precision.
double distance(float x1, float y1, float x2, float y2);
