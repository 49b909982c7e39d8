// The one choice of every copy: join the listed game chosen for it, or host one.
#pragma once

// Joins the game marked in server_list, or hosts, lists the game and listens.
// Ends with connected = 1, or ends the program with "RIruConnect failed" or
// "RIruListen failed".
void join_or_host();
