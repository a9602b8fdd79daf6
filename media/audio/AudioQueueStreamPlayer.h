// AudioQueueStreamPlayer: the output audio queue of one media stream. Its
// output queues decoded blocks; the queue's callback thread moves them
// into its buffers in order and hands each back to the output once
// played. A voice stream's frames are decoded on that thread when few
// blocks are left. While paused it plays silence.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/ios/system/PlatformCriticalSection.h"
#include "platform/ioskit/AudioQueue.h"

class StreamAudioOutput;
struct StreamAudioBlock;

class AudioQueueStreamPlayer {
public:
    static constexpr int kQueueBuffers = 8;

    explicit AudioQueueStreamPlayer(StreamAudioOutput* owner) : m_owner(owner) {}
    ~AudioQueueStreamPlayer() { shutdown(); }
    AudioQueueStreamPlayer(const AudioQueueStreamPlayer&) = delete;
    AudioQueueStreamPlayer& operator=(const AudioQueueStreamPlayer&) = delete;

    // Makes and starts the queue for the output's format unless it runs or
    // the player is paused; true.
    bool start();
    // Stops and frees the queue; every queued block goes back as played.
    void stop();
    // Also drops the interruption listener.
    void shutdown();
    void pause() { m_paused = true; }
    // Starts the queue when a start came while paused.
    void resume();
    bool isPaused() const { return m_paused; }
    bool isRunning() const { return m_running; }
    // Queues a block at the tail; a paused player keeps it for later.
    void appendBlock(StreamAudioBlock* block);
    // The output forgets a block it is about to delete: it leaves the queue.
    void blockFreed(StreamAudioBlock* block);
    int32_t queuedCount() const { return m_queuedCount.load(std::memory_order_relaxed); }
    int32_t bufferBytes() const { return m_bufferBytes; }

private:
    static void outputCallback(void* player, ioskit::AudioQueue* queue, ioskit::AudioQueueBuffer* buffer);
    static void interruptionListener(void* player, uint32_t state);
    void fill(ioskit::AudioQueue* queue, ioskit::AudioQueueBuffer* buffer);
    // Takes the queued blocks that fit into `out` (at most `room` bytes)
    // and answers the bytes used; `played` receives them.
    uint32_t takeBlocks(uint8_t* out, uint32_t room, StreamAudioBlock** played);

    StreamAudioOutput* const m_owner;
    std::atomic<bool> m_paused{false};
    ioskit::AudioQueue* m_queue = nullptr;  // changed under m_lock once running
    ioskit::AudioQueueBuffer* m_queueBuffers[kQueueBuffers] = {};
    StreamAudioBlock* m_head = nullptr;
    StreamAudioBlock* m_tail = nullptr;
    std::atomic<int32_t> m_queuedCount{0};
    std::atomic<bool> m_running{false};
    bool m_startWanted = false;
    bool m_interruptionListenerAdded = false;
    PlatformCriticalSection m_lock;
    int32_t m_bufferBytes = 0;
    uint32_t m_format = 0;
};
