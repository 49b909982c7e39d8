// What the game sees of its requests: the base URL, the requests under way, the
// replies that have arrived per id, and the current reply. Only the game's
// thread touches it; the transfers themselves run on the worker's thread.
#pragma once
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include "etna/reply.h"
#include "etna/transfer_worker.h"

// The id under which a request waits for its reply.
constexpr int blocking_id = -999;
// How much longer than a transfer may last a blocking request waits for it.
constexpr long blocking_grace_ms = 2000;

class request_board {
public:
    // The one board of the process, made on first use.
    static request_board& instance();

    void set_server(const char* url) { base_url_ = url ? url : ""; }
    void set_delimiter(const char* delimiter) { delimiter_ = delimiter && *delimiter ? delimiter : "\n"; }
    void send(int id, const char* request);
    void update();
    int receive(int id);
    int cancel(int id);
    int commands_in_queue() const;
    const reply& current() const { return current_; }

private:
    std::string url_for(const char* request) const;

    std::string base_url_;
    std::string delimiter_ = "\n";
    std::uint64_t next_ticket_ = 1;
    std::map<std::uint64_t, int> in_flight_;
    std::map<int, std::deque<reply>> arrived_;
    reply current_;
    transfer_worker worker_;
};
