#include "platform/errors.h"

#include <cstdio>
#include <cstdlib>
#include <string>

void raise_runtime_error(const Text& message) {
    std::string line = text_to_utf8(message) + "\n";
    std::fflush(stdout);
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
    // At once: no destructors or exit handlers of a program in an unknown state run.
    std::_Exit(-1);
}

void unresolved_entry_stub() {
    raise_runtime_error(u"Attempt to call uninitialized function pointer");
}

void debug_log(const Text&) {}
