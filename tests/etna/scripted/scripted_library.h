// The test's handle on the scripted stand-in library beside the executable.
#pragma once
#include <string>

class scripted_library {
public:
    // Loads the game's entries from the library and empties its script.
    scripted_library();

    // The next ETNA_Receive(id) (for -999: the next blocking send) announces it.
    void reply(int id, int state, const std::string& whole) const;
    int sent_count() const;
    int sent_id(int i) const;
    std::string sent_text(int i) const;
    // Non-zero when either of the two trailing ints of a send was.
    int sent_extra(int i) const;
    std::string server() const;
    int updates() const;

private:
    template <class Entry> Entry entry(const char* name) const;
    void* library_;
};
