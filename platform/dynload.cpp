#include "platform/dynload.h"

#include <dlfcn.h>
#include <limits.h>
#include <string>
#include <string_view>
#include <unistd.h>

namespace {

// The folder of the running executable, with a trailing slash; "" when unknown.
std::string executable_folder() {
    char path[PATH_MAX];
    ssize_t length = readlink("/proc/self/exe", path, sizeof path);
    if (length <= 0 || length >= static_cast<ssize_t>(sizeof path)) return std::string();
    std::string_view full(path, static_cast<std::size_t>(length));
    return std::string(full.substr(0, full.rfind('/') + 1));
}

// A plain file name only: a path could reach a library outside the executable's folder.
bool is_plain_file_name(std::string_view name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos;
}

}  // namespace

void* LoadLibraryA(const char* name) {
    if (!name || !is_plain_file_name(name)) return nullptr;
    std::string folder = executable_folder();
    if (folder.empty()) return nullptr;
    // The name holds a slash now, so dlopen takes it as it is and searches nowhere.
    void* library = dlopen((folder + name).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) dlerror();
    return library;
}

void* GetProcAddress(void* library, const char* name) {
    if (!library || !name) return nullptr;
    void* entry = dlsym(library, name);
    if (!entry) dlerror();
    return entry;
}
