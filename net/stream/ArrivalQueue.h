// ArrivalQueue: a stream's messages while it does not buffer (bufferTime
// 0): frames are shown as they come. Network threads push, the engine
// takes what is due; a video message older than the video tail starts that
// queue again. Every operation holds the queue's lock.
#pragma once

#include <cstdint>

#include "platform/ios/system/PlatformCriticalSection.h"

class MediaMessage;

class ArrivalQueue {
public:
    static constexpr int kKinds = 4;

    ArrivalQueue() = default;
    ~ArrivalQueue();
    ArrivalQueue(const ArrivalQueue&) = delete;
    ArrivalQueue& operator=(const ArrivalQueue&) = delete;

    // Takes the message over. `refuse`: the server has not started the
    // stream after a transition, so it is deleted. `nowMs` stamps the push.
    void push(MediaMessage* message, bool refuse, int32_t nowMs);
    // The due message of that kind (timestamp <= time), or null. For video,
    // a due disposable frame followed by another due frame is deleted.
    MediaMessage* popDue(int kind, uint32_t time);
    // The oldest message of that kind, left queued / taken off, or null.
    // The decoder's feeder reads through these; a peeked message stays
    // valid only while its caller keeps others from popping or clearing.
    MediaMessage* peekHead(int kind);
    MediaMessage* popHead(int kind);
    // Puts a message just taken back in front of its kind.
    void restoreHead(int kind, MediaMessage* message);
    void clear();
    // Largest tail minus smallest head timestamp (1 when equal, 0 empty).
    uint32_t span();
    double bytesQueued(int kind);
    double durationQueued(int kind);
    // Milliseconds since the last push (0 when nothing came).
    int32_t idleTime(int32_t nowMs);
    bool isEmpty(int kind);

private:
    static int kindOf(const MediaMessage& message);
    void append(int kind, MediaMessage* message);
    MediaMessage* takeHead(int kind);

    PlatformCriticalSection m_lock;
    MediaMessage* m_heads[kKinds] = {};
    MediaMessage* m_tails[kKinds] = {};
    int32_t m_lastPushTime = 0;
};
