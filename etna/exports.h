// The entry points of the request library, exported under the names the game
// resolves. All of them are called from the game's one thread.
#pragma once

#define ETNA_EXPORT extern "C" __attribute__((visibility("default")))

// One entry name is not a C identifier; its symbol is given by an assembler label,
// which GNU as wants quoted and clang's integrated assembler quotes by itself.
#if defined(__clang__)
#define ETNA_SYMBOL(name) __asm__(name)
#else
#define ETNA_SYMBOL(name) __asm__("\"" name "\"")
#endif

// Keeps the base URL that every later request text is appended to.
ETNA_EXPORT int ETNA__SetServer(const char* url);
// Sets the text that separates the lines of a reply ("\n" until set; a "\r"
// before it is dropped as well).
ETNA_EXPORT int ETNA__SetDelimiter(const char* delimiter);
// Requests go out unsigned: the three keys are accepted and not used.
ETNA_EXPORT int ETNA__SetKey(const char* key);
ETNA_EXPORT int etna_set_key_send(const char* key) ETNA_SYMBOL("ETNA_)SetKeySend");
ETNA_EXPORT int ETNA__SetKeyReceive(const char* key);
// Hands the replies that have arrived since the last call to ETNA_Receive.
ETNA_EXPORT int ETNA_Update();
// Sends the request; id -999 waits for its reply, which becomes the current one,
// any other id returns at once and its reply is announced by ETNA_Receive.
ETNA_EXPORT int ETNA__Send(int id, const char* request, int unused_a, int unused_b);
// Requests sent and not yet announced.
ETNA_EXPORT int ETNA_GetNumberOfCommandsInQueue();
// Forgets every request of that id, sent or arrived; gives how many there were.
ETNA_EXPORT int ETNA_Cancel(int id);
// 1 when a reply to that id has arrived; it becomes the current reply and is
// announced only once. 0 otherwise.
ETNA_EXPORT int ETNA_Receive(int id);
// Outcome of the current reply: 2 done, 3 not reached or timed out, 4 HTTP error,
// 0 before any reply.
ETNA_EXPORT int ETNA_GetState();
// -1: the whole current reply; 1 and up: that line without its line break; ""
// for any other number. Valid until the current reply changes.
ETNA_EXPORT const char* ETNA__GetResult(int n);
// Lines of the current reply; a final line break starts no further line.
ETNA_EXPORT int ETNA_GetNbOfLines();
