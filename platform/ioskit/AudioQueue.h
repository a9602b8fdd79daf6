// AudioQueue: an output audio queue. The client allocates buffers, fills
// and enqueues them; the queue's output plays them in order on its own
// thread and, for each buffer it has played, calls the client's output
// callback there, which usually refills and enqueues the buffer again.
//
// The queue plays through an AudioOutput of the installed provider (an SDL2
// device, a null device paced by the clock, or a test's capture device). An
// interruption of the audio session halts the queue's playback until the
// client starts it again; the queue still reports itself running meanwhile.
#pragma once

#include <pthread.h>

#include <cstdint>

namespace ioskit {

class AudioOutput;
class AudioQueue;

// The stream's description: linear PCM only.
struct AudioStreamDescription {
    double sampleRate;
    uint32_t formatId;
    uint32_t formatFlags;
    uint32_t bytesPerPacket;
    uint32_t framesPerPacket;
    uint32_t bytesPerFrame;
    uint32_t channelsPerFrame;
    uint32_t bitsPerChannel;
};

constexpr uint32_t kAudioFormatLinearPcm = 0x6C70636D;  // 'lpcm'
constexpr uint32_t kLinearPcmFormatFlagIsSignedInteger = 1u << 2;
constexpr uint32_t kLinearPcmFormatFlagIsPacked = 1u << 3;

struct AudioQueueBuffer {
    uint32_t capacity;
    void* data;
    uint32_t byteSize;  // bytes to play
    intptr_t userData;
};

struct AudioTimeStamp {
    uint64_t hostTime;
    bool hostTimeValid;
};

// Statuses (0: success).
constexpr int32_t kAudioStatusOk = 0;
constexpr int32_t kAudioQueueInvalidFormat = -50;
constexpr int32_t kAudioQueueInvalidBuffer = -66687;
constexpr int32_t kAudioQueueBufferEmpty = -66686;
constexpr int32_t kAudioQueueCannotStart = -66681;
constexpr int32_t kAudioOutputUnavailable = -66680;

using AudioQueueOutputCallback = void (*)(void* userData, AudioQueue* queue, AudioQueueBuffer* buffer);

class AudioQueue {
public:
    // Makes a queue over a new output of the installed provider.
    static int32_t newOutput(const AudioStreamDescription& format, AudioQueueOutputCallback callback,
                             void* userData, AudioQueue** queue);
    // Stops at once and frees the queue and its buffers.
    void dispose();

    int32_t allocateBuffer(uint32_t capacity, AudioQueueBuffer** buffer);
    // Queues the buffer's byteSize bytes; `startTime` (may be null) receives
    // the host time at which they will begin to play.
    int32_t enqueueBuffer(AudioQueueBuffer* buffer, AudioTimeStamp* startTime);
    // Starts (or resumes after an interruption) playback. Fails while the
    // audio session is not active.
    int32_t start();
    // Stops at once: when it returns no callback runs or will run.
    int32_t stop();
    bool isRunning() const;
    int32_t setVolume(float volume);
    int32_t getVolume(float* volume) const;

    const AudioStreamDescription& format() const { return m_format; }

    // ---- The output's side ----
    // Plays `bytes` bytes into `out` (silence where nothing is queued),
    // calling the output callback for every buffer finished.
    void render(uint8_t* out, uint32_t bytes);
    // Bytes left of the buffer now playing; 0 when nothing plays.
    uint32_t playableBytes();

    // ---- The session's side ----
    // Halts every running queue's playback (an interruption began).
    static void interruptAll();

    // ---- A run's frame tick ----
    // Lets every queue's output play what is due at the clock's current
    // time: a headless run's virtual clock jumps, and its outputs keep up
    // frame by frame. On the real clock it returns at once: the outputs keep
    // pace by themselves, and nothing waits for sound there. Never called
    // from an output callback.
    static void settleAll();

private:
    struct Slot;
    AudioQueue(const AudioStreamDescription& format, AudioQueueOutputCallback callback, void* userData,
               AudioOutput* output);
    ~AudioQueue();
    bool isPlaying() const { return m_running && !m_interrupted; }

    AudioStreamDescription m_format;
    AudioQueueOutputCallback m_callback;
    void* m_userData;
    AudioOutput* m_output;
    mutable pthread_mutex_t m_lock = PTHREAD_MUTEX_INITIALIZER;
    pthread_cond_t m_callbackDone = PTHREAD_COND_INITIALIZER;
    Slot* m_slots = nullptr;  // every allocated buffer
    Slot* m_head = nullptr;   // the queued ones, in order
    Slot* m_tail = nullptr;
    uint32_t m_headOffset = 0;
    uint64_t m_queuedBytes = 0;
    bool m_running = false;
    bool m_interrupted = false;
    bool m_inCallback = false;
    pthread_t m_callbackThread{};
    float m_volume = 1.0f;
    AudioQueue* m_nextLive = nullptr;
};

}  // namespace ioskit
