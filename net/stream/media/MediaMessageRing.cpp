#include "net/stream/media/MediaMessageRing.h"

#include "net/stream/MediaMessage.h"

bool MediaMessageRing::put(MediaMessage* message) {
    const uint32_t write = m_write.load(std::memory_order_relaxed);
    const uint32_t next = (write + 1) % kSlots;
    if (next == m_read.load(std::memory_order_acquire)) {
        MediaMessage::release(message);
        return false;
    }
    m_slots[write] = message;
    m_write.store(next, std::memory_order_release);
    return true;
}

MediaMessage* MediaMessageRing::take() {
    const uint32_t read = m_read.load(std::memory_order_relaxed);
    if (read == m_write.load(std::memory_order_acquire))
        return nullptr;
    MediaMessage* message = m_slots[read];
    m_slots[read] = nullptr;
    m_read.store((read + 1) % kSlots, std::memory_order_release);
    return message;
}

bool MediaMessageRing::empty() const {
    return m_read.load(std::memory_order_acquire) == m_write.load(std::memory_order_acquire);
}

uint32_t MediaMessageRing::freeSlots() const {
    const uint32_t used = (m_write.load(std::memory_order_acquire) + kSlots - m_read.load(std::memory_order_acquire)) % kSlots;
    return kSlots - 1 - used;
}

void MediaMessageRing::clear() {
    while (MediaMessage* message = take())
        MediaMessage::release(message);
    m_write.store(0, std::memory_order_release);
    m_read.store(0, std::memory_order_release);
}
