#include "platform/ioskit/AudioInputSource.h"

#include <atomic>
#include <cmath>
#include <cstring>

namespace ioskit {

namespace {

std::atomic<AudioInputSource*> g_source{nullptr};

}  // namespace

SyntheticAudioInput SyntheticAudioInput::tone(double frequency, double amplitude) {
    SyntheticAudioInput source;
    source.m_frequency = frequency;
    source.m_amplitude = amplitude;
    return source;
}

SyntheticAudioInput SyntheticAudioInput::silence() {
    return SyntheticAudioInput();
}

SyntheticAudioInput SyntheticAudioInput::samples(std::vector<int16_t> samples) {
    SyntheticAudioInput source;
    source.m_samples = std::move(samples);
    return source;
}

void SyntheticAudioInput::read(int16_t* samples, uint32_t frames, double rate) {
    for (uint32_t i = 0; i < frames; i++, m_position++) {
        if (!m_samples.empty()) {
            samples[i] = m_position < m_samples.size() ? m_samples[m_position] : int16_t(0);
        } else if (m_amplitude != 0) {
            samples[i] = int16_t(std::lround(m_amplitude * std::sin(2 * M_PI * m_frequency * double(m_position) / rate)));
        } else {
            samples[i] = 0;
        }
    }
}

AudioInputSource* installAudioInputSource(AudioInputSource* source) {
    return g_source.exchange(source);
}

AudioInputSource* installedAudioInputSource() {
    return g_source.load();
}

}  // namespace ioskit
