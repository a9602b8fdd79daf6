// MediaMessageRing: the 256 slots between a progressive source's worker,
// which puts produced messages in, and the main thread, which takes them
// out each frame. One thread puts and one takes, so the two indices are
// atomics and neither side locks; clear() runs only while the worker
// produces nothing (under the source's lock).
#pragma once

#include <atomic>
#include <cstdint>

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
    MediaMessage* m_slots[kSlots] = {};
    std::atomic<uint32_t> m_write{0};
    std::atomic<uint32_t> m_read{0};
};
