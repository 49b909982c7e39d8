// A request library that answers from a script: each scripted reply waits under
// its id and is announced by the next ETNA_Receive of that id (or taken by the
// next blocking send for id -999). Lines past the end read as null.
#include <deque>
#include <map>
#include <string>
#include <vector>

#define EXPORTED extern "C" __attribute__((visibility("default")))

namespace {

struct scripted_reply {
    int state = 0;
    std::string whole;
    std::vector<std::string> lines;
};

struct sent_request {
    int id;
    std::string text;
    int first;
    int second;
};

std::map<int, std::deque<scripted_reply>> script;
std::vector<sent_request> sent;
std::string server;
scripted_reply current;
int updates = 0;

scripted_reply take(int id) {
    scripted_reply next = script[id].front();
    script[id].pop_front();
    return next;
}

}  // namespace

EXPORTED int ETNA__SetServer(const char* url) {
    server = url;
    return 1;
}

EXPORTED int ETNA_Update() { return ++updates; }

EXPORTED int ETNA__Send(int id, const char* request, int first, int second) {
    sent.push_back({id, request, first, second});
    if (id == -999) current = script[id].empty() ? scripted_reply{3, {}, {}} : take(id);
    return 1;
}

EXPORTED int ETNA_Receive(int id) {
    if (script[id].empty()) return 0;
    current = take(id);
    return 1;
}

EXPORTED int ETNA_GetState() { return current.state; }

EXPORTED const char* ETNA__GetResult(int n) {
    if (n == -1) return current.whole.c_str();
    if (n < 1 || n > static_cast<int>(current.lines.size())) return nullptr;
    return current.lines[static_cast<std::size_t>(n - 1)].c_str();
}

EXPORTED int ETNA_GetNbOfLines() { return static_cast<int>(current.lines.size()); }

// The test's side. A reply's lines are the pieces between "\n", empty ones kept;
// an empty reply has none.
EXPORTED void scripted_reply_for(int id, int state, const char* whole) {
    scripted_reply reply{state, whole, {}};
    std::string rest = whole;
    while (!reply.whole.empty()) {
        auto end = rest.find('\n');
        reply.lines.push_back(rest.substr(0, end));
        if (end == std::string::npos) break;
        rest = rest.substr(end + 1);
    }
    script[id].push_back(reply);
}

EXPORTED void scripted_reset() {
    script.clear();
    sent.clear();
    server.clear();
    current = {};
    updates = 0;
}

EXPORTED int scripted_sent_count() { return static_cast<int>(sent.size()); }
EXPORTED int scripted_sent_id(int i) { return sent[static_cast<std::size_t>(i)].id; }
EXPORTED const char* scripted_sent_text(int i) { return sent[static_cast<std::size_t>(i)].text.c_str(); }
EXPORTED int scripted_sent_extra(int i) {
    return sent[static_cast<std::size_t>(i)].first | sent[static_cast<std::size_t>(i)].second;
}
EXPORTED const char* scripted_server() { return server.c_str(); }
EXPORTED int scripted_updates() { return updates; }
