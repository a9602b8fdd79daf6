// IOSMicrophoneInput: the device's one microphone, "iOSMicrophone",
// recorded through an input audio queue. The queue's buffers arrive on the
// queue's thread in whatever sizes it delivers; they are re-cut into whole
// blocks of the size the microphone asked for, so that each read on the
// capture thread yields exactly one block. Chunks are recycled through a
// free list: a steady capture allocates nothing after its first blocks.
#pragma once

#include <atomic>
#include <cstdint>

#include "media/audio/MicrophoneInput.h"
#include "platform/ios/system/PlatformCriticalSection.h"
#include "platform/ioskit/AudioInputQueue.h"

class IOSMicrophoneInput final : public MicrophoneInput {
public:
    static constexpr int kBufferCount = 8;
    static constexpr int32_t kMaximumLevel = 16384;

    explicit IOSMicrophoneInput(CoreMicrophone* owner);
    ~IOSMicrophoneInput() override;

    int read(void* destination, int* gotData, int* reserved) override;
    int open(int32_t blockBytes) override;
    void close() override;
    int32_t maximumLevel() const override { return kMaximumLevel; }

    bool isRunning() const { return m_running.load(); }
    // The session's interruption notice (1 begins, 0 ends one).
    static void interruptionHandler(void* input, uint32_t state);
    // The queue's input callback.
    static void inputCallback(void* input, ioskit::AudioInputQueue* queue, ioskit::AudioQueueBuffer* buffer,
                              const ioskit::AudioTimeStamp* startTime, uint32_t packets);

private:
    struct Chunk {
        uint8_t* data;
        int32_t capacity;
        int32_t fill;
        Chunk* next;
    };

    // 0 or the failing status; a failure closes the input.
    int32_t start();
    // Under m_lock: the current chunk, taken from the free list or made.
    Chunk* currentChunk();
    void append(const uint8_t* bytes, int32_t length);
    static void freeChunks(Chunk* chunk);

    ioskit::AudioQueueBuffer* m_buffers[kBufferCount] = {};
    std::atomic<bool> m_queueCreated{false};
    std::atomic<bool> m_running{false};
    bool m_sessionActivated = false;
    ioskit::AudioInputQueue* m_queue = nullptr;
    PlatformCriticalSection m_queueLock;  // the queue pointer
    PlatformCriticalSection m_lock;       // the chunk lists
    Chunk* m_readyHead = nullptr;
    Chunk* m_readyTail = nullptr;
    Chunk* m_free = nullptr;
    Chunk* m_current = nullptr;
    int32_t m_blockBytes = 0;
    bool m_interruptionListener = false;
};
