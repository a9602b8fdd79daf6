#include "net/stream/OutgoingMediaQueue.h"

#include <algorithm>
#include <utility>

#include "net/stream/MediaMessage.h"
#include "net/stream/rtmp/ChunkStream.h"
#include "net/stream/rtmp/MessageChannel.h"
#include "net/stream/rtmp/RtmpChunkWriter.h"

namespace {

constexpr uint8_t kOutgoingKeyFrame = 1;
constexpr uint8_t kOutgoingDisposableFrame = 3;

uint8_t outgoingFrameType(const MediaMessage& message) {
    return message.length() > 0 ? message.data()[0] >> 4 : 0;
}

}  // namespace

OutgoingMediaQueue::OutgoingMediaQueue(std::function<int32_t()> clock) : m_clock(std::move(clock)) {
    m_lastStatusTime = m_clock();
    recreatePullSources();
}

OutgoingMediaQueue::~OutgoingMediaQueue() {
    dropPullSources();
    CriticalSectionHolder hold(&m_lock);
    clearLocked();
}

void OutgoingMediaQueue::setWaker(MessageChannelConnection* waker) {
    CriticalSectionHolder hold(&m_lock);
    m_waker = waker;
}

void OutgoingMediaQueue::reset() {
    CriticalSectionHolder hold(&m_lock);
    m_emptyTime = kNoEvent;
    m_fullTime = kNoEvent;
    m_waitKeyframe = true;
    clearLocked();
}

void OutgoingMediaQueue::dropPullSources() {
    for (ChunkStream*& source : m_pullSources) {
        if (source == nullptr)
            continue;
        if (source->writer != nullptr)
            source->writer->retireStream(source);
        else
            delete source;
        source = nullptr;
    }
}

void OutgoingMediaQueue::recreatePullSources() {
    dropPullSources();
    for (ChunkStream*& source : m_pullSources) {
        source = new ChunkStream();
        source->setSource(&OutgoingMediaQueue::pullSourceCallback, this);
    }
}

ChunkStream* OutgoingMediaQueue::pullSource(int kind) const {
    return kind >= 0 && kind < kKinds ? m_pullSources[kind] : nullptr;
}

void OutgoingMediaQueue::setLimit(uint32_t ms) {
    CriticalSectionHolder hold(&m_lock);
    m_limit = ms == 0 ? 0 : std::max(ms, kSmallestLimit);
}

uint32_t OutgoingMediaQueue::limit() {
    CriticalSectionHolder hold(&m_lock);
    return m_limit;
}

void OutgoingMediaQueue::setStreamKey(uint32_t key) {
    CriticalSectionHolder hold(&m_lock);
    m_streamKey = key;
    m_hasKey = true;
}

bool OutgoingMediaQueue::isActive() {
    CriticalSectionHolder hold(&m_lock);
    return m_limit != 0 && m_hasKey;
}

void OutgoingMediaQueue::append(int kind, MediaMessage* message) { appendToQueue(m_heads[kind], m_tails[kind], message); }

MediaMessage* OutgoingMediaQueue::takeHead(int kind) { return takeQueueHead(m_heads[kind], m_tails[kind]); }

void OutgoingMediaQueue::clearLocked() {
    for (int kind = 0; kind < kKinds; kind++)
        while (MediaMessage* head = takeHead(kind))
            MediaMessage::release(head);
}

void OutgoingMediaQueue::push(MediaMessage* message) {
    const int kind = message->mediaKind();
    MessageChannelConnection* waker = nullptr;
    {
        CriticalSectionHolder hold(&m_lock);
        if (m_limit == 0 || !m_hasKey ||
            (kind != MediaMessage::kKindAudio && kind != MediaMessage::kKindVideo)) {
            MediaMessage::release(message);
            return;
        }
        const uint32_t span = spanLocked();
        bool overLimit = false;
        if (span > 2 * m_limit) {
            clearLocked();
            m_waitKeyframe = true;
            m_fullTime = m_clock();
        } else if (span > m_limit + m_limit / 2) {
            while (MediaMessage* video = takeHead(MediaMessage::kKindVideo))
                MediaMessage::release(video);
            m_waitKeyframe = true;
            m_fullTime = m_clock();
        } else if (span > m_limit) {
            m_fullTime = m_clock();
            overLimit = true;
        }
        if (kind == MediaMessage::kKindVideo) {
            const uint8_t frameType = outgoingFrameType(*message);
            if ((overLimit && frameType == kOutgoingDisposableFrame) ||
                (m_waitKeyframe && frameType != kOutgoingKeyFrame)) {
                MediaMessage::release(message);
                return;
            }
            if (frameType == kOutgoingKeyFrame)
                m_waitKeyframe = false;
        }
        append(kind, message);
        waker = m_waker;
    }
    if (waker != nullptr)
        waker->wakeEngine();
}

MediaMessage* OutgoingMediaQueue::pull(int kind, int32_t* streamId, int32_t* timestamp) {
    CriticalSectionHolder hold(&m_lock);
    if (m_limit == 0 || !m_hasKey || kind < 0 || kind >= kKinds)
        return nullptr;
    MediaMessage* head = takeHead(kind);
    if (head == nullptr)
        return nullptr;
    if (m_heads[MediaMessage::kKindAudio] == nullptr && m_heads[MediaMessage::kKindVideo] == nullptr)
        m_emptyTime = m_clock();
    *streamId = int32_t(head->streamId());
    *timestamp = int32_t(head->timestamp());
    return head;
}

MediaMessage* OutgoingMediaQueue::pullSourceCallback(void* context, int32_t kind, int32_t* streamId,
                                                     int32_t* timestamp) {
    return static_cast<OutgoingMediaQueue*>(context)->pull(kind, streamId, timestamp);
}

uint32_t OutgoingMediaQueue::spanLocked() const {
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

uint32_t OutgoingMediaQueue::span() {
    CriticalSectionHolder hold(&m_lock);
    return spanLocked();
}

double OutgoingMediaQueue::bytesQueued(int kind) {
    CriticalSectionHolder hold(&m_lock);
    if (kind < 0 || kind >= kKinds)
        return 0;
    double bytes = 0;
    for (const MediaMessage* message = m_heads[kind]; message != nullptr; message = message->next)
        bytes += message->length();
    return bytes;
}

double OutgoingMediaQueue::durationQueued(int kind) {
    CriticalSectionHolder hold(&m_lock);
    if (kind < 0 || kind >= kKinds || m_heads[kind] == nullptr)
        return 0;
    const uint32_t first = m_heads[kind]->timestamp();
    const uint32_t last = m_tails[kind]->timestamp();
    if (first == last || first == 0xFFFFFFFF)
        return 1;
    return double(last) - double(first);
}

void OutgoingMediaQueue::notifyStatus(const std::function<void(const char* code)>& report) {
    const int32_t now = m_clock();
    int32_t emptyTime;
    int32_t fullTime;
    {
        CriticalSectionHolder hold(&m_lock);
        if (now - m_lastStatusTime < kStatusInterval)
            return;
        m_lastStatusTime = now;
        emptyTime = m_emptyTime;
        fullTime = m_fullTime;
        m_emptyTime = kNoEvent;
        m_fullTime = kNoEvent;
    }
    // As unsigned values, so that no event (-1) comes last.
    const bool emptyFirst = uint32_t(emptyTime) < uint32_t(fullTime);
    const std::pair<int32_t, const char*> events[2] = {
        {emptyFirst ? emptyTime : fullTime, emptyFirst ? "NetStream.Buffer.Empty" : "NetStream.Buffer.Full"},
        {emptyFirst ? fullTime : emptyTime, emptyFirst ? "NetStream.Buffer.Full" : "NetStream.Buffer.Empty"},
    };
    for (const auto& [time, code] : events)
        if (time != kNoEvent)
            report(code);
}
