// AudioQueueSoundDevice: the process's mixer over an output audio queue.
// The output is 16-bit stereo at 44.1 kHz; two mixer buffers of 4096 bytes
// (1024 frames) are kept in flight through eight queue buffers: each time
// the queue has played one, its callback thread has the mixer mix that
// buffer again and queues it anew. The device restarts its queue after an
// audio-session interruption and applies the playback mode and speakerphone
// choice through the audio session.
#pragma once

#include <atomic>
#include <cstdint>

#include "media/audio/SoundMix.h"
#include "platform/ioskit/AudioQueue.h"

class AudioQueueSoundDevice final : public SoundMix {
public:
    static constexpr int32_t kQueueBuffers = 8;
    static constexpr int32_t kMixerBuffers = 2;
    static constexpr uint32_t kBufferBytes = 4096;
    // A queue buffer's user data: never queued yet, free, or (0..7) the
    // mixer buffer whose block it carries.
    static constexpr intptr_t kNeverQueued = -2;
    static constexpr intptr_t kFree = -1;
    // What a never-queued buffer carries of a block: 32 frames.
    static constexpr uint32_t kFirstQueueBytes = 128;

    // A new, closed device; SoundMix::init sets it up.
    static AudioQueueSoundDevice* create();

    void setUseSpeakerphone(bool flag) override;
    bool getUseSpeakerphone() override { return m_useSpeakerphone; }
    // The device stays open while it is silent.
    bool canCloseWhenIdle() override { return false; }
    void applyPlaybackMode() override;
    bool openDevice(uint32_t outputFormat) override;
    void closeDevice(bool flag) override;
    void getFormat(uint32_t* format, int32_t* bufferCount, int32_t* bufferBytes) override;
    void destroyDevice() override;
    bool isOpen() override { return m_queue != nullptr; }
    void onBufferDone(BufferRecord* record) override;

    // The application resigns the active state: up to eight blocks are
    // mixed and queued at once. Becoming active again lets the extra mixer
    // buffers go as they come back.
    void suspendOutput() override;
    void resumeOutput() override;
    // Between the resignation and becoming active again.
    bool isOutputSuspended() const;
    // The play and network timers' tick while the queue's last open failed:
    // the mixer's blocks all go through the queue's callback here, so the
    // step has nothing to pull; it only waits for a mix in progress.
    void timerStep();

    // ---- Queries ----
    ioskit::AudioQueue* queue() const { return m_queue; }
    ioskit::AudioQueueBuffer* queueBuffer(int32_t i) const { return m_queueBuffers[i]; }
    int32_t failedOpenStatus() const { return m_failedOpenStatus; }
    bool isStarted() const { return m_started.load(); }

private:
    AudioQueueSoundDevice() = default;
    static void outputCallback(void* device, ioskit::AudioQueue* queue, ioskit::AudioQueueBuffer* buffer);
    static void interruptionListener(void* device, uint32_t state);
    void refill(ioskit::AudioQueueBuffer* buffer);

    ioskit::AudioStreamDescription m_streamFormat = {};
    int32_t m_failedOpenStatus = 0;
    ioskit::AudioQueue* m_queue = nullptr;
    ioskit::AudioQueueBuffer* m_queueBuffers[kQueueBuffers] = {};
    // Read by the output thread before it takes the sound lock.
    std::atomic<bool> m_started{false};
    float m_volume = -1;  // restored at the next open; -1 while unknown
    bool m_interruptionListenerAdded = false;
};
