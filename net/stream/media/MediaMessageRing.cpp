#include "net/stream/media/MediaMessageRing.h"

#include "net/stream/MediaMessage.h"

bool MediaMessageRing::put(MediaMessage* message) {
    {
        CriticalSectionHolder hold(&m_lock);
        const uint32_t next = (m_write + 1) % kSlots;
        if (next != m_read) {
            m_slots[m_write] = message;
            m_write = next;
            return true;
        }
    }
    MediaMessage::release(message);
    return false;
}

MediaMessage* MediaMessageRing::take() {
    CriticalSectionHolder hold(&m_lock);
    if (m_read == m_write)
        return nullptr;
    MediaMessage* message = m_slots[m_read];
    m_slots[m_read] = nullptr;
    m_read = (m_read + 1) % kSlots;
    return message;
}

bool MediaMessageRing::empty() const {
    CriticalSectionHolder hold(&m_lock);
    return m_read == m_write;
}

uint32_t MediaMessageRing::freeSlots() const {
    CriticalSectionHolder hold(&m_lock);
    return kSlots - 1 - (m_write + kSlots - m_read) % kSlots;
}

void MediaMessageRing::clear() {
    CriticalSectionHolder hold(&m_lock);
    while (m_read != m_write) {
        MediaMessage::release(m_slots[m_read]);
        m_slots[m_read] = nullptr;
        m_read = (m_read + 1) % kSlots;
    }
    m_read = m_write = 0;
}
