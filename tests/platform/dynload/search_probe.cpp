// Loads the probe library named by argv[2] in a fresh process, so that the search
// path given in its environment is the one the loader really uses.
// argv[1] "beside": through LoadLibraryA; "search": through the ordinary dlopen search.
// The exit status is the probe's answer, 0 when nothing was loaded.
#include <cstring>
#include <dlfcn.h>

#include "platform/dynload.h"

int main(int argc, char** argv) {
    if (argc != 3) return 100;
    const bool beside = std::strcmp(argv[1], "beside") == 0;
    void* library = beside ? LoadLibraryA(argv[2]) : dlopen(argv[2], RTLD_NOW | RTLD_LOCAL);
    if (!library) return 0;
    void* entry = beside ? GetProcAddress(library, "probe_answer") : dlsym(library, "probe_answer");
    if (!entry) return 101;
    return reinterpret_cast<int (*)()>(entry)();
}
