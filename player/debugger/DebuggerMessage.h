// The events a debugger socket hands the agent through its event queue: a
// whole inbound message (its type word and payload), the peer's close, and
// the outcome of connecting. Plain objects, deleted by whoever pops them.
#pragma once

#include <cstdint>
#include <memory>

struct DebuggerMessage {
    enum Kind : int32_t { kMessage = 0, kClosed = 1, kConnect = 2 };

    explicit DebuggerMessage(Kind kind) : kind(kind) {}
    virtual ~DebuggerMessage() = default;

    Kind kind;
};

// A message: the type word, then the payload (L + 4 bytes in all).
struct DebuggerDataMessage : DebuggerMessage {
    DebuggerDataMessage(const uint8_t* typeAndPayload, uint32_t count)
        : DebuggerMessage(kMessage), bytes(new uint8_t[count]), size(count) {
        for (uint32_t i = 0; i < count; i++)
            bytes[i] = typeAndPayload[i];
    }

    uint32_t type() const { return uint32_t(bytes[0]) | bytes[1] << 8 | bytes[2] << 16 | uint32_t(bytes[3]) << 24; }
    const uint8_t* payload() const { return bytes.get() + 4; }
    uint32_t payloadSize() const { return size - 4; }

    std::unique_ptr<uint8_t[]> bytes;
    uint32_t size;
};

struct DebuggerConnectMessage : DebuggerMessage {
    // 1: the connection failed; 0: it is open.
    explicit DebuggerConnectMessage(int32_t failed) : DebuggerMessage(kConnect), value(failed) {}
    int32_t value;
};
