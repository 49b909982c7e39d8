/*
 * Keeps a map from name to byte range, filled by registration and searched by opening once the
 * url's scheme is stripped.
 */
#include "platform/embedded.h"

#include <map>

namespace {

// Must stay lower case: has_scheme folds only the url's side.
const Text url_scheme = u"incbin::";

// Built on first call, so registering works even during static initialisation.
std::map<Text, embedded_file>& registry() {
    static std::map<Text, embedded_file> files;
    return files;
}

char16_t ascii_lower(char16_t code) {
    return code >= u'A' && code <= u'Z' ? static_cast<char16_t>(code - u'A' + u'a') : code;
}

bool has_scheme(const Text& url) {
    if (url.size() < url_scheme.size()) return false;
    for (std::size_t i = 0; i < url_scheme.size(); ++i)
        if (ascii_lower(url[i]) != url_scheme[i]) return false;
    return true;
}

}  // namespace

void register_embedded_file(const Text& name, const unsigned char* bytes, std::size_t size) {
    // Only the pointer is stored, so the bytes must outlive every use.
    registry().try_emplace(name, embedded_file{bytes, size});
}

bool open_embedded_file(const Text& url, embedded_file& file) {
    if (!has_scheme(url)) return false;
    auto found = registry().find(url.substr(url_scheme.size()));
    if (found == registry().end()) return false;
    file = found->second;
    return true;
}
