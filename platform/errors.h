// Runtime errors: nothing catches them.
#pragma once
#include "platform/texts.h"

// Writes the message to standard error and ends the process with status -1 at once.
[[noreturn]] void raise_runtime_error(const Text& message);
// Stands in for an unresolved entry of a loaded library.
[[noreturn]] void unresolved_entry_stub();
// Does nothing: the game keeps no log.
void debug_log(const Text& message);
