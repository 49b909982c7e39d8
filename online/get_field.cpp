#include "online/get_field.h"

Text get_field(const Text& text, int n, const Text& separator) {
    if (n <= 0) return u"";
    const Text trimmed = text_trim(text);
    int start = 1;
    int count = 0;
    for (;;) {
        const int p = text_find(trimmed, separator, start);
        if (p == 0) break;
        const Text field = text_mid(trimmed, start, p - start);
        ++count;
        start = p + 1;
        if (count == n) return field;
    }
    // The tail after the last separator; a text ending in the separator has no tail.
    if (start <= static_cast<int>(trimmed.size()) && count + 1 == n) return text_mid(trimmed, start, -1);
    return u"";
}
