// NetStreamEngine: what the audio side reads of a media stream until
// streaming connections are built: how far a channel playing the stream
// should speed up to catch up with it. Tests and the stream set it; the
// mixer's output thread reads it, so it is atomic.
#pragma once

#include <atomic>
#include <cstdint>

class NetStreamEngine {
public:
    // 0: play at the normal rate; n: about one frame in n is skipped.
    int32_t catchUpFactor() const { return m_catchUpFactor.load(std::memory_order_relaxed); }
    void setCatchUpFactor(int32_t factor) { m_catchUpFactor.store(factor, std::memory_order_relaxed); }

private:
    std::atomic<int32_t> m_catchUpFactor{0};
};
