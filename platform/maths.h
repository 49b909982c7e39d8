// Angles are degrees.
#pragma once

double square_root(double value);
double sine_degrees(double degrees);
double cosine_degrees(double degrees);
