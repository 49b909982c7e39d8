// One game of the list server's reply.
#pragma once
#include "platform/texts.h"

struct RIRU_Server {
    Text game;          // the listed game identifier
    Text server;        // the host's player name; kept, never read
    Text ip;            // the address a joiner connects to
    int time = 0;       // kept, never read
    int players = 0;    // players in the game: room test and the joiner's number
    int maxplayers = 0; // the game's player limit
    Text port;          // kept, never read: joining always uses the game's own port
    int other_time = 0; // kept, never read
    int using_ = 0;     // 1 on the one game chosen to join ("using" is a C++ keyword)
};
