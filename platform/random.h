// Random numbers, replaceable by a test.
#pragma once

void seed_random(int seed);
// Uniform in [low, high], both bounds included (the bounds may come in either order).
int random_int(int low, int high);
// Uniform in [low, high), the upper bound excluded.
double random_real(double low, double high);

// Where random numbers come from: a seeded generator unless a test installs its own.
class random_source {
public:
    virtual ~random_source() = default;
    virtual void seed(int seed) = 0;
    // Uniform in [0, 1).
    virtual double next_unit() = 0;
};
// Installs a generator for the whole process; null restores the built-in one.
void use_random_source(random_source* source);
