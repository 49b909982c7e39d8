// Readies every platform facility (window system, sound, decoders); repeated calls do nothing.
#pragma once

void initialise_platform();
