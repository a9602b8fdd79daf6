// AudioInputSource: where an input audio queue's samples come from. Tests
// install a synthetic source (a tone, silence or given samples); without
// one, an SDL2 capture device where one opens on a clock that runs by
// itself, else silence.
#pragma once

#include <cstdint>
#include <vector>

namespace ioskit {

class AudioInputSource {
public:
    virtual ~AudioInputSource() = default;
    // Writes the next `frames` mono samples at `rate` Hz.
    virtual void read(int16_t* samples, uint32_t frames, double rate) = 0;
};

// A source that tests script: each read continues where the last ended.
class SyntheticAudioInput final : public AudioInputSource {
public:
    static SyntheticAudioInput tone(double frequency, double amplitude);
    static SyntheticAudioInput silence();
    // The samples, then silence.
    static SyntheticAudioInput samples(std::vector<int16_t> samples);

    void read(int16_t* samples, uint32_t frames, double rate) override;

private:
    SyntheticAudioInput() = default;

    double m_frequency = 0;
    double m_amplitude = 0;
    std::vector<int16_t> m_samples;
    uint64_t m_position = 0;
};

// The installed source (null: the default) and the one installed before.
// It must outlive the queues that read it.
AudioInputSource* installAudioInputSource(AudioInputSource* source);
AudioInputSource* installedAudioInputSource();

}  // namespace ioskit
