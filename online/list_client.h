// The list server client: finding hosted games, listing this copy's own game,
// keeping it listed and taking it off again, over the HTTP request library.
//
// Where the game calls it:
// - start-up, once, in this order: server_list = TList<RIRU_Server>::New();
//   load_request_library(); set_server(list_server_url()); set_script(u"riru.php");
//   ping_server(0); and later in start-up list_servers(0);
// - every frame from the first, after timer.update_all: poll_server_replies();
// - when hosting (join_or_host): add_server(game_name, player_name, my_ip, "8", "1234", 1);
// - every frame of play, after the background is drawn: refresh_listing();
// - after the frame loop: remove_server(game_name, player_name, my_ip, 1), result ignored.
#pragma once
#include <memory>
#include "online/RIRU_Server.h"
#include "platform/lists.h"
#include "platform/texts.h"

// The games of the latest list reply, in reply order; made empty at start-up.
inline std::shared_ptr<TList<RIRU_Server>> server_list;

// Request ids: the replies to ping, list and refresh are waited for.
constexpr int ping_request_id = 1;
constexpr int add_request_id = 2;
constexpr int list_request_id = 3;
constexpr int refresh_request_id = 4;
constexpr int remove_request_id = 5;
constexpr int blocking_request_id = -999;
// The request library's state of a request that succeeded.
constexpr int request_done = 2;
// A host refreshes its listing when more than this has passed since the last time.
constexpr int refresh_interval_ms = 100000;
// Every frame of play rests this long in refresh_listing.
constexpr int refresh_sleep_ms = 10;

// The list server's base URL, a build setting (an HTTP URL whose path is /riru).
Text list_server_url();
// Sets the script name put in front of every query.
void set_script(const Text& name);
// Every byte of the value's 8-bit form other than a letter, digit, "-", ".", "_"
// or "~" becomes "%" and two upper-case hexadecimal digits.
Text percent_encode(const Text& value);

// The five requests. With blocking 0 they go out under their own id and give 0
// at once; with 1 they wait under id -999 and give 1 on success (for add and
// remove: state 2 and the reply "OK"), else 0.
int ping_server(int blocking);
int list_servers(int blocking);
int add_server(const Text& game, const Text& server, const Text& ip, const Text& maxplayers, const Text& port,
               int blocking);
int refresh_server(const Text& game, const Text& server);
int remove_server(const Text& game, const Text& server, const Text& ip, int blocking);

// Rebuilds server_list from the current reply, eight lines per game; "" as the
// filter takes every game, any other text only the games of that identifier.
void parse_servers(const Text& filter);
// Pumps the library and handles the ping, list and refresh replies: sets my_ip,
// list_received and join_ip; a failed ping or refresh ends the program.
void poll_server_replies();
// On a listed host, sends the refresh once more than 100 s have passed since the
// last one (by the wrapping clock); then sleeps 10 ms in every call.
void refresh_listing();
