// Pumps the loaded request library as the frame loop would until the reply to an
// asynchronous request arrives.
#pragma once

// True once ETNA_Receive(id) announced a reply, false after limit_ms.
bool await_reply(int id, int limit_ms = 20000);
