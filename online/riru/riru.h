// The replication layer: replicated objects of 32 typed slots, kept in step
// between the hosts of a game over reliable UDP.
#pragma once
#include <memory>
#include "platform/lists.h"
#include "platform/texts.h"

class RIruHost;
class RIruObject;

enum riru_object_state_filter { all_objects = 0, created_objects = 1, modified_objects_state = 2, closed_objects = 3 };

// A host that neither listens nor is connected yet.
std::shared_ptr<RIruHost> create_replication_host();
// Listens on every local address for up to 32 peers: 1 on success, 0 on failure.
int listen_for_peers(RIruHost& host, int port);
// Connects to a listening host, blocking until connected or timeout_ms passed: 1 or 0.
int connect_to_peer_host(RIruHost& host, const Text& address, int port, int timeout_ms);
// A new local object with 32 slots, announced to the peers at the next sync.
std::shared_ptr<RIruObject> create_replicated_object(RIruHost& host);
// Writes a text slot and marks it changed, even when the value is equal.
void set_replicated_text(RIruObject& object, int slot, const Text& value);
// The slot's value as text; "" for a slot never set.
Text get_replicated_text(const RIruObject& object, int slot);
// Sends local changes reliably to every peer, then applies and relays every
// waiting message, without blocking.
void sync_replication_host(RIruHost& host);
// The objects announced (1), modified (2) or closed (3) in the last sync, once per
// message applied, or every object of the host (0); other states are fatal.
std::shared_ptr<TList<RIruObject>> replicated_objects_by_state(RIruHost& host, int state);
