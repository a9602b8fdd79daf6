// AudioCapture: the output provider of tests. Its outputs play on the
// installed (usually virtual) clock and keep every played sample, which a
// test reads or writes out as a WAV file. Opens can be made to fail.
#pragma once

#include <pthread.h>

#include <cstdint>
#include <vector>

#include "platform/ioskit/AudioOutput.h"
#include "platform/ioskit/ClockedAudioOutput.h"

namespace ioskit {

class AudioCapture final : public AudioOutputProvider, private ClockedAudioOutput::Sink {
public:
    AudioCapture() = default;
    ~AudioCapture() override;

    int32_t openOutput(const AudioStreamDescription& format, AudioOutput** output) override;

    // The next `count` opens fail with kAudioOutputUnavailable.
    void failNextOpens(int count);
    // Blocks until the open output has played what is due at the clock's
    // current time (on a clock that stands still until moved; else it
    // returns at once).
    void settle();

    // Every sample played so far, interleaved 16-bit stereo.
    std::vector<int16_t> samples() const;
    size_t frames() const;
    void clear();
    // A 16-bit stereo WAV file of what was played.
    bool writeWav(const char* path) const;

private:
    class Output;
    void played(const uint8_t* bytes, uint32_t count) override;
    void forget(Output* output);

    mutable pthread_mutex_t m_lock = PTHREAD_MUTEX_INITIALIZER;
    std::vector<int16_t> m_samples;
    int m_failOpens = 0;
    double m_sampleRate = 44100;
    Output* m_output = nullptr;
};

}  // namespace ioskit
