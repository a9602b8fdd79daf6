// ClockedAudioOutput: an output without a sound device. Its thread plays
// each queued buffer when the installed clock has passed the buffer's end
// (so with a virtual clock it plays exactly as far as the test moved the
// time, and with the real clock in real time, by itself) and hands the
// played samples to a sink: none for the null device of a run without a
// sound device, the capture of a test.
#pragma once

#include <cstdint>

#include "platform/ioskit/AudioOutput.h"
#include "platform/ioskit/ClockPacedWorker.h"

namespace ioskit {

class ClockedAudioOutput : public AudioOutput, private ClockPacedWorker {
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
    void run() override;
    // A wake-up not yet seen by the thread: what it played may be stale.
    bool mayCountAsSettled() const override { return !m_woken; }

    const double m_sampleRate;
    const uint32_t m_bytesPerFrame;
    Sink* m_sink;
    AudioQueue* m_queue = nullptr;
    bool m_woken = false;
    uint8_t* m_block = nullptr;
    uint32_t m_blockCapacity = 0;
};

}  // namespace ioskit
