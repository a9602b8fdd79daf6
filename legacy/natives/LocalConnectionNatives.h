// The legacy LocalConnection class's connections of each player: polled in
// the player's idle pass, released when the player goes.
#pragma once

#include <cstdint>

class CorePlayer;
class LocalConnectionManager;
class ScriptObject;

// Receives at most one message and posts at most one, for each kind.
void pollLocalConnections(CorePlayer* player);
// Unregisters the player's names and drops its queued sends.
void releaseLocalConnections(CorePlayer* player);
// The player's manager of the kind, or null before its first use.
LocalConnectionManager* localConnectionManagerOf(CorePlayer* player, bool perUser);
// A message that reached a connection: its header is read, the sender is
// checked (silently dropped when refused), then the call is made on the
// receiving object.
void receiveLocalConnectionMessage(CorePlayer* player, ScriptObject* receiver, const uint8_t* bytes,
                                   int32_t length);
