// How far apart two points are.
#pragma once

// The Euclidean distance of (x1, y1) and (x2, y2), worked out in double precision.
double distance(float x1, float y1, float x2, float y2);
