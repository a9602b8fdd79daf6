// DebuggerTransport: what the player-side debugger needs of its connection
// (the player's DebuggerConnection): whether a socket is held, and queued,
// flushed sends of whole frames from a player.
#pragma once

#include <cstdint>

class DebuggerTransport {
public:
    virtual bool isConnected() = 0;
    // Queues a frame from player `playerId` (0: no player).
    virtual void send(uint32_t playerId, const uint8_t* bytes, int32_t count) = 0;
    virtual int flush() = 0;

protected:
    ~DebuggerTransport() = default;
};
