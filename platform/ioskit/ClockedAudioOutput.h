// ClockedAudioOutput: an output without a sound device. Its thread plays
// each queued buffer when the installed clock has passed the buffer's end
// (so with a virtual clock it plays exactly as far as the test moved the
// time, and with the real clock in real time, by itself) and hands the
// played samples to a sink: none for the null device of a run without a
// sound device, the capture of a test.
#pragma once

#include <pthread.h>

#include <cstdint>

#include "platform/ioskit/AudioOutput.h"
#include "platform/ioskit/TimedCondition.h"

namespace ioskit {

class ClockedAudioOutput : public AudioOutput {
public:
    // Receives every played block.
    class Sink {
    public:
        virtual ~Sink() = default;
        virtual void played(const uint8_t* bytes, uint32_t count) = 0;
    };

    // The sink may be null; it must outlive the output.
    ClockedAudioOutput(const AudioStreamDescription& format, Sink* sink);
    ~ClockedAudioOutput() override;

    int32_t start(AudioQueue* queue) override;
    void stop() override;
    void wake() override;

    // On a clock that stands still until moved: blocks until the thread has
    // played everything due at the clock's current time and waits for the
    // clock or for a buffer. On a clock that runs by itself: returns at once.
    void settle() override;

private:
    static void* threadMain(void* output);
    void run();
    void stopThread();

    const double m_sampleRate;
    const uint32_t m_bytesPerFrame;
    Sink* m_sink;
    AudioQueue* m_queue = nullptr;
    pthread_mutex_t m_lock = PTHREAD_MUTEX_INITIALIZER;
    TimedCondition m_wake{&m_lock};
    pthread_cond_t m_settled = PTHREAD_COND_INITIALIZER;
    pthread_t m_thread{};
    bool m_hasThread = false;
    bool m_stopRequested = false;
    bool m_woken = false;
    // The thread waits, and had played everything due at this time.
    bool m_waiting = false;
    uint64_t m_waitingSince = 0;
    uint8_t* m_block = nullptr;
    uint32_t m_blockCapacity = 0;
};

}  // namespace ioskit
