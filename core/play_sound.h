// Every play of a game sound takes a channel of its own, so plays overlap.
#pragma once
#include "platform/sound.h"

// Plays the sound once on a new channel at the volume (0-1).
void play_at_volume(const TSound& sound, double volume);
