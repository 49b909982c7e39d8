#include "etna/request_board.h"

request_board& request_board::instance() {
    // Made on first use, after the worker has set up the HTTP stack, so that at
    // exit the worker stops before that stack is torn down.
    static request_board board;
    return board;
}

std::string request_board::url_for(const char* request) const {
    std::string text = request ? request : "";
    if (text.empty() || base_url_.ends_with('/') || text.starts_with('/')) return base_url_ + text;
    return base_url_ + '/' + text;
}

void request_board::send(int id, const char* request) {
    std::uint64_t ticket = next_ticket_++;
    worker_.submit(ticket, url_for(request), delimiter_);
    if (id != blocking_id) {
        in_flight_.emplace(ticket, id);
        return;
    }
    auto limit = std::chrono::milliseconds(total_timeout_ms + blocking_grace_ms);
    current_ = worker_.wait_for(ticket, limit).value_or(reply(state_unreachable, {}, delimiter_));
}

void request_board::update() {
    for (auto& done : worker_.take_finished()) {
        auto found = in_flight_.find(done.ticket);
        // A cancelled request, or a blocking one given up on, has no one waiting.
        if (found == in_flight_.end()) continue;
        arrived_[found->second].push_back(std::move(done.outcome));
        in_flight_.erase(found);
    }
}

int request_board::receive(int id) {
    auto found = arrived_.find(id);
    if (found == arrived_.end() || found->second.empty()) return 0;
    current_ = std::move(found->second.front());
    found->second.pop_front();
    return 1;
}

int request_board::cancel(int id) {
    int count = 0;
    for (auto it = in_flight_.begin(); it != in_flight_.end();) {
        if (it->second == id) {
            it = in_flight_.erase(it);
            ++count;
        } else {
            ++it;
        }
    }
    if (auto found = arrived_.find(id); found != arrived_.end()) {
        count += static_cast<int>(found->second.size());
        arrived_.erase(found);
    }
    return count;
}

int request_board::commands_in_queue() const {
    std::size_t count = in_flight_.size();
    for (const auto& [id, replies] : arrived_) count += replies.size();
    return static_cast<int>(count);
}
