// AudioInputQueue: an input audio queue. The client allocates buffers and
// enqueues them; once started, the queue's own thread fills each in turn
// with the next block of captured samples, as the installed clock reaches
// the block's end (so a virtual clock captures exactly as far as a test
// moves it), and hands it to the client's input callback there, which
// usually enqueues it again. The stream is linear PCM of any rate, one or
// two channels, 8 (unsigned) or 16 bits; the source is mono and is
// duplicated into a second channel.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "platform/ioskit/AudioQueue.h"
#include "platform/ioskit/ClockPacedWorker.h"

namespace ioskit {

class AudioInputSource;
class AudioInputQueue;

using AudioQueueInputCallback = void (*)(void* userData, AudioInputQueue* queue, AudioQueueBuffer* buffer,
                                         const AudioTimeStamp* startTime, uint32_t packets);

class AudioInputQueue final : private ClockPacedWorker {
public:
    static constexpr int kMaxBuffers = 16;

    // kAudioQueueInvalidFormat for a format it cannot capture.
    static int32_t newInput(const AudioStreamDescription& format, AudioQueueInputCallback callback, void* userData,
                            AudioInputQueue** queue);
    // Stops at once and frees the queue and its buffers.
    void dispose();

    int32_t allocateBuffer(uint32_t capacity, AudioQueueBuffer** buffer);
    int32_t enqueueBuffer(AudioQueueBuffer* buffer);
    int32_t start();
    // Stops at once: when it returns from another thread no callback runs
    // or will run. From the callback itself it only marks the queue stopped.
    int32_t stop();
    // Forgets the enqueued buffers' order: they are filled afresh.
    int32_t flush();
    bool isRunning() const { return m_running.load(); }
    // The stream description, as the queue reads it back.
    const AudioStreamDescription& format() const { return m_format; }

    // On a clock that stands still until moved: blocks until the thread has
    // captured everything due at the clock's current time.
    void settle();
    // settle() for every live input queue.
    static void settleAll();

private:
    struct Slot;
    AudioInputQueue(const AudioStreamDescription& format, AudioQueueInputCallback callback, void* userData);
    ~AudioInputQueue() override;
    void run() override;
    void capture(AudioQueueBuffer* buffer, uint32_t frames);

    AudioStreamDescription m_format;
    AudioQueueInputCallback m_callback;
    void* m_userData;
    std::unique_ptr<AudioInputSource> m_ownSource;
    AudioInputSource* m_source = nullptr;
    AudioQueueBuffer* m_buffers[kMaxBuffers] = {};
    int m_bufferCount = 0;
    AudioQueueBuffer* m_queued[kMaxBuffers] = {};
    int m_queuedCount = 0;
    uint64_t m_anchor = 0;  // clock time of the start
    std::atomic<bool> m_running{false};
    int16_t* m_mono = nullptr;
    uint32_t m_monoCapacity = 0;
    AudioInputQueue* m_nextLive = nullptr;
};

}  // namespace ioskit
