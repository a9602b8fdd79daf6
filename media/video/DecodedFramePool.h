// DecodedFramePool: decoded pictures of a stream waiting for their time,
// between the pipeline's video thread, which pushes them, and the engine,
// which takes the one due. A newer picture supersedes the one before it once
// its own time has come; superseded and replaced pictures go back to their
// owner.
//
// Threads: every operation takes the pool's lock; it is left while the
// owner takes a superseded picture back.
#pragma once

#include <atomic>
#include <climits>
#include <cstdint>
#include <mutex>
#include <vector>

#include "media/video/DecodedVideoFrame.h"

class DecodedFrameOwner {
public:
    virtual void takeFrameBack(DecodedVideoFrame& frame) = 0;

protected:
    ~DecodedFrameOwner() = default;
};

class DecodedFramePool {
public:
    // Taking at this time takes the first picture as it is.
    static constexpr int32_t kTakeFirst = INT_MAX;

    DecodedFramePool(DecodedFrameOwner& owner, int32_t capacity) : m_owner(owner), m_capacity(capacity) {}
    ~DecodedFramePool() { flush(); }
    DecodedFramePool(const DecodedFramePool&) = delete;
    DecodedFramePool& operator=(const DecodedFramePool&) = delete;

    // Waiting pictures at or after the new one's time go back first; false
    // when the pool is still full (the caller keeps the picture).
    bool push(const DecodedVideoFrame& frame, int32_t nowMs);
    // The first waiting picture, once `nowMs` is at least halfway from the
    // last shown picture's time to its own (or at once with force).
    bool take(int32_t nowMs, DecodedVideoFrame& out, bool force);
    // Every waiting picture goes back; the last shown time starts over.
    void flush();

    bool hasRoom() const;
    int32_t dropped() const { return m_dropped.load(std::memory_order_relaxed); }
    int32_t lastShownTime() const;

private:
    // Under the lock (held in `hold`): drops pictures a newer due one
    // supersedes.
    void dropSuperseded(int32_t nowMs, std::unique_lock<std::mutex>& hold);

    DecodedFrameOwner& m_owner;
    const int32_t m_capacity;
    mutable std::mutex m_lock;
    std::vector<DecodedVideoFrame> m_ready;
    int32_t m_lastShownTime = 0;
    std::atomic<int32_t> m_dropped{0};
};
