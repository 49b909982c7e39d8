// The HTTP request library "ETNA.dll", loaded at run time from beside the
// executable, and the game's thin wrappers over it. Texts cross as 8-bit strings:
// the low byte of each character going out, each byte as its character coming in.
//
// Start-up calls load_request_library() once, then set_server with the list
// server's base URL, before any request.
#pragma once
#include "platform/texts.h"

// The entry points, in the order they are resolved. Each holds a stand-in that
// raises "Attempt to call uninitialized function pointer" until
// load_request_library finds it in the library.
using etna_text_entry = int (*)(const char*);
using etna_plain_entry = int (*)();
using etna_send_entry = int (*)(int, const char*, int, int);
using etna_id_entry = int (*)(int);
using etna_result_entry = const char* (*)(int);

extern etna_text_entry ETNA__SetServer;
extern etna_text_entry ETNA__SetDelimiter;
extern etna_text_entry ETNA__SetKey;
// Resolved under the name "ETNA_)SetKeySend", which is no C++ name.
extern etna_text_entry ETNA_SetKeySend;
extern etna_text_entry ETNA__SetKeyReceive;
// Lets the library make progress; once per frame, before that frame's ETNA_Receive.
extern etna_plain_entry ETNA_Update;
extern etna_send_entry ETNA__Send;
extern etna_plain_entry ETNA_GetNumberOfCommandsInQueue;
extern etna_id_entry ETNA_Cancel;
// Non-zero when the reply to that id has arrived; it becomes the current reply.
extern etna_id_entry ETNA_Receive;
// Outcome of the current reply: 2 is success, anything else a failure.
extern etna_plain_entry ETNA_GetState;
extern etna_result_entry ETNA__GetResult;
// Line count of the current reply.
extern etna_plain_entry ETNA_GetNbOfLines;

// Loads "ETNA.dll" and resolves every entry by name: 1 when loaded, 0 when not.
// An entry the library lacks keeps its stand-in. The library is never unloaded.
int load_request_library();

// Gives the library the base URL that every request goes to.
void set_server(const Text& url);
// Text setters of the library that the game never calls.
void set_delimiter(const Text& delimiter);
void set_key(const Text& key);
void set_key_send(const Text& key);
void set_key_receive(const Text& key);
// Sends a request under the id; id -999 returns only once its reply is current.
void send_request(int id, const Text& request, int first, int second);
// -1: the whole current reply; n >= 1: its line n; "" past the last line.
Text get_result(int n);
