// MediaMessageRing: the 256 slots between a progressive source's worker,
// which puts produced messages in, and the main thread, which takes them
// out each frame and clears them on a play or seek. Its own lock keeps the
// two apart, so the worker puts without holding the source's lock.
#pragma once

#include <cstdint>
#include "platform/ios/system/PlatformCriticalSection.h"

class MediaMessage;

class MediaMessageRing {
public:
    static constexpr uint32_t kSlots = 256;

    MediaMessageRing() = default;
    ~MediaMessageRing() { clear(); }
    MediaMessageRing(const MediaMessageRing&) = delete;
    MediaMessageRing& operator=(const MediaMessageRing&) = delete;

    // Takes the message; false (the message destroyed) when the ring is full.
    bool put(MediaMessage* message);
    // The oldest message, or null when empty.
    MediaMessage* take();
    bool empty() const;
    // Slots that can still be put into (one slot always stays unused).
    uint32_t freeSlots() const;
    // Destroys every message; both indices return to 0.
    void clear();

private:
    mutable PlatformCriticalSection m_lock;
    MediaMessage* m_slots[kSlots] = {};
    uint32_t m_write = 0;
    uint32_t m_read = 0;
};
