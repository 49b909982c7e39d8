// One reply as the game reads it: its outcome, its whole text and its lines.
#pragma once
#include <string>
#include <string_view>
#include <vector>

// Outcomes of a request.
constexpr int state_none = 0;
constexpr int state_done = 2;
constexpr int state_unreachable = 3;
constexpr int state_http_error = 4;

class reply {
public:
    reply() = default;
    // Splits the body at the delimiter; a "\r" ending a line is dropped too.
    reply(int state, std::string body, std::string_view delimiter);

    int state() const { return state_; }
    const char* whole() const { return body_.c_str(); }
    // Line n counted from 1, or "" past either end.
    const char* line(int n) const;
    int line_count() const { return static_cast<int>(lines_.size()); }

private:
    int state_ = state_none;
    std::string body_;
    std::vector<std::string> lines_;
};
