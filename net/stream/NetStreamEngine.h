// NetStreamEngine: what the audio side reads of a media stream until
// streaming connections are built: how far a channel playing the stream
// should speed up to catch up with it, the buffer limit its audio output
// compares the queued audio with, whether its audio asks for a jitter
// buffer, and the transform of its voice frames. Tests and the stream set
// them; the mixer's output thread and the audio queue's thread read them.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

#include "media/audio/SoundXform.h"

class NetStreamEngine {
public:
    // 0: play at the normal rate; n: about one frame in n is skipped.
    int32_t catchUpFactor() const { return m_catchUpFactor.load(std::memory_order_relaxed); }
    void setCatchUpFactor(int32_t factor) { m_catchUpFactor.store(factor, std::memory_order_relaxed); }

    // Milliseconds of audio queued from which messages are dropped.
    int32_t bufferLimitMs() const { return m_bufferLimitMs.load(std::memory_order_relaxed); }
    void setBufferLimitMs(int32_t limit) { m_bufferLimitMs.store(limit, std::memory_order_relaxed); }

    bool jitterBufferOption() const { return m_jitterBuffer.load(std::memory_order_relaxed); }
    void setJitterBufferOption(bool on) { m_jitterBuffer.store(on, std::memory_order_relaxed); }

    SoundXform soundXform() const {
        std::lock_guard<std::mutex> hold(m_lock);
        return m_soundXform;
    }
    void setSoundXform(const SoundXform& xform) {
        std::lock_guard<std::mutex> hold(m_lock);
        m_soundXform = xform;
    }

private:
    std::atomic<int32_t> m_catchUpFactor{0};
    std::atomic<int32_t> m_bufferLimitMs{2147483647};
    std::atomic<bool> m_jitterBuffer{false};
    mutable std::mutex m_lock;
    SoundXform m_soundXform;
};
