// AudioOutput: where a queue's samples go. It renders the queue from a
// thread of its own while started. The provider installed for the process
// makes one per queue: by default an SDL2 audio device, or a null device
// paced by the clock where no sound device opens or the clock is a headless
// run's; tests install a capture device (AudioCapture).
#pragma once

#include <cstdint>

namespace ioskit {

class AudioQueue;
struct AudioStreamDescription;

class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    // Begins rendering the queue.
    virtual int32_t start(AudioQueue* queue) = 0;
    // Ends rendering: when it returns no render runs or will run.
    virtual void stop() = 0;
    // A buffer was queued or playback resumed.
    virtual void wake() {}
    // Blocks until the output has played what is due at the installed
    // clock's current time, where that clock stands still until moved; an
    // output that plays in real time, and any output on a clock that runs
    // by itself, has nothing to wait for and returns at once.
    virtual void settle() {}
};

class AudioOutputProvider {
public:
    virtual ~AudioOutputProvider() = default;
    virtual int32_t openOutput(const AudioStreamDescription& format, AudioOutput** output) = 0;
};

// The installed provider; the default one unless a test installed another.
AudioOutputProvider& currentAudioOutputProvider();
// Installs a provider for the process (null: the default) and returns the
// one installed before. It must outlive its outputs.
AudioOutputProvider* installAudioOutputProvider(AudioOutputProvider* provider);

}  // namespace ioskit
