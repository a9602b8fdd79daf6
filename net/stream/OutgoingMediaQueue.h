// OutgoingMediaQueue: a publishing stream's send queue of audio and video
// messages that the connection's chunk writer pulls through two pull
// sources (one chunk stream per kind) while the queue is on: it has a limit
// (the stream's buffer time, at least 500 ms) and the stream id the
// messages go out for. It keeps its length near the limit by dropping video
// (then everything) and notes when it ran empty or over the limit; the
// engine step reports those as "NetStream.Buffer.Empty" and
// "NetStream.Buffer.Full" at most once a second. Every operation holds the
// queue's lock; the writer's thread pulls.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/ios/system/PlatformCriticalSection.h"

class ChunkStream;
class MediaMessage;
class MessageChannelConnection;

class OutgoingMediaQueue {
public:
    static constexpr int kKinds = 2;
    static constexpr uint32_t kSmallestLimit = 500;
    static constexpr int32_t kStatusInterval = 1000;
    static constexpr int32_t kNoEvent = -1;

    // `clock`: the connection's time in ms, read for every event.
    explicit OutgoingMediaQueue(std::function<int32_t()> clock);
    // Deletes what waits; the pull sources are retired in their writer.
    ~OutgoingMediaQueue();
    OutgoingMediaQueue(const OutgoingMediaQueue&) = delete;
    OutgoingMediaQueue& operator=(const OutgoingMediaQueue&) = delete;

    // Who is woken when a message waits (null: no one).
    void setWaker(MessageChannelConnection* waker);
    // No event pending, a keyframe awaited, every message deleted.
    void reset();
    // New pull sources (the old ones retired): before they are listed with
    // another connection's writer.
    void recreatePullSources();
    // The pull source of kind 0 (audio) or 1 (video), else null.
    ChunkStream* pullSource(int kind) const;
    // 0 turns the queue off; 1 to 500 give 500.
    void setLimit(uint32_t ms);
    uint32_t limit();
    bool hasLimit() { return limit() != 0; }
    void setStreamKey(uint32_t key);
    bool isActive();

    // Takes the message over (deleted when the queue is off).
    void push(MediaMessage* message);
    // The pull source's callback: the head of that kind with its stream id
    // and timestamp while the queue is on, else null.
    MediaMessage* pull(int kind, int32_t* streamId, int32_t* timestamp);

    // Largest tail minus smallest head timestamp (1 when equal, 0 empty).
    uint32_t span();
    // Of kind 0 or 1 (any other gives 0).
    double bytesQueued(int kind);
    double durationQueued(int kind);

    // The empty and full events since the last report, in the order they
    // happened, each told once; nothing within a second of the last report.
    void notifyStatus(const std::function<void(const char* code)>& report);

private:
    static MediaMessage* pullSourceCallback(void* context, int32_t kind, int32_t* streamId,
                                            int32_t* timestamp);
    void dropPullSources();
    void clearLocked();
    void append(int kind, MediaMessage* message);
    MediaMessage* takeHead(int kind);
    uint32_t spanLocked() const;

    std::function<int32_t()> m_clock;
    PlatformCriticalSection m_lock;
    int32_t m_emptyTime = kNoEvent;
    int32_t m_fullTime = kNoEvent;
    uint32_t m_limit = 0;
    int32_t m_lastStatusTime = 0;
    bool m_hasKey = false;
    uint32_t m_streamKey = 0;
    bool m_waitKeyframe = true;
    MediaMessage* m_heads[kKinds] = {};
    MediaMessage* m_tails[kKinds] = {};
    ChunkStream* m_pullSources[kKinds] = {};
    MessageChannelConnection* m_waker = nullptr;
};
