#include "net/stream/ArrivalQueue.h"

#include <algorithm>

#include "net/stream/MediaMessage.h"

ArrivalQueue::~ArrivalQueue() {
    clear();
}

int ArrivalQueue::kindOf(const MediaMessage& message) {
    const uint8_t type = message.type();
    // Data in either encoding goes with the data.
    if (type == 15 || type == 18 || type == 50)
        return MediaMessage::kKindOther;
    return message.mediaKind();
}

void ArrivalQueue::append(int kind, MediaMessage* message) { appendToQueue(m_heads[kind], m_tails[kind], message); }

MediaMessage* ArrivalQueue::takeHead(int kind) { return takeQueueHead(m_heads[kind], m_tails[kind]); }

void ArrivalQueue::push(MediaMessage* message, bool refuse, int32_t nowMs) {
    const int kind = kindOf(*message);
    for (;;) {
        CriticalSectionHolder hold(&m_lock);
        if (refuse) {
            MediaMessage::release(message);
            return;
        }
        m_lastPushTime = nowMs;
        if (m_tails[kind] == nullptr || message->timestamp() >= m_tails[kind]->timestamp()) {
            append(kind, message);
            return;
        }
        // Older than the tail: that queue starts again, one message a lock.
        MediaMessage::release(takeHead(kind));
    }
}

MediaMessage* ArrivalQueue::peekHead(int kind) {
    CriticalSectionHolder hold(&m_lock);
    return m_heads[kind];
}

MediaMessage* ArrivalQueue::popHead(int kind) {
    CriticalSectionHolder hold(&m_lock);
    return takeHead(kind);
}

void ArrivalQueue::restoreHead(int kind, MediaMessage* message) {
    CriticalSectionHolder hold(&m_lock);
    message->next = m_heads[kind];
    if (m_heads[kind] == nullptr)
        m_tails[kind] = message;
    m_heads[kind] = message;
}

MediaMessage* ArrivalQueue::popDue(int kind, uint32_t time) {
    CriticalSectionHolder hold(&m_lock);
    if (kind != MediaMessage::kKindVideo) {
        if (m_heads[kind] == nullptr || m_heads[kind]->timestamp() > time)
            return nullptr;
        return takeHead(kind);
    }
    while (m_heads[kind] != nullptr && m_heads[kind]->timestamp() <= time) {
        MediaMessage* head = takeHead(kind);
        const bool disposable = head->length() > 0 && head->data()[0] >> 4 == 3;
        const bool anotherDue = m_heads[kind] != nullptr && m_heads[kind]->timestamp() <= time;
        if (disposable && anotherDue) {
            MediaMessage::release(head);
            continue;
        }
        return head;
    }
    return nullptr;
}

void ArrivalQueue::clear() {
    CriticalSectionHolder hold(&m_lock);
    for (int kind = 0; kind < kKinds; kind++)
        while (MediaMessage* head = takeHead(kind))
            MediaMessage::release(head);
    m_lastPushTime = 0;
}

uint32_t ArrivalQueue::span() {
    CriticalSectionHolder hold(&m_lock);
    bool any = false;
    uint32_t newest = 0;
    uint32_t oldest = 0xFFFFFFFF;
    for (int kind = 0; kind < kKinds; kind++) {
        if (m_heads[kind] == nullptr)
            continue;
        any = true;
        newest = std::max(newest, m_tails[kind]->timestamp());
        oldest = std::min(oldest, m_heads[kind]->timestamp());
    }
    if (!any || newest < oldest)
        return 0;
    return newest == oldest ? 1 : newest - oldest;
}

double ArrivalQueue::bytesQueued(int kind) {
    CriticalSectionHolder hold(&m_lock);
    double bytes = 0;
    for (const MediaMessage* message = m_heads[kind]; message != nullptr; message = message->next)
        bytes += message->length();
    return bytes;
}

double ArrivalQueue::durationQueued(int kind) {
    CriticalSectionHolder hold(&m_lock);
    if (m_heads[kind] == nullptr)
        return 0;
    const uint32_t first = m_heads[kind]->timestamp();
    const uint32_t last = m_tails[kind]->timestamp();
    if (first == last || first == 0xFFFFFFFF)
        return 1;
    return double(last) - double(first);
}

int32_t ArrivalQueue::idleTime(int32_t nowMs) {
    CriticalSectionHolder hold(&m_lock);
    return m_lastPushTime <= 0 ? 0 : nowMs - m_lastPushTime;
}

bool ArrivalQueue::isEmpty(int kind) {
    CriticalSectionHolder hold(&m_lock);
    return m_heads[kind] == nullptr;
}
