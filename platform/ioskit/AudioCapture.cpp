#include "platform/ioskit/AudioCapture.h"

#include <cstdio>
#include <cstring>

#include "platform/ioskit/AudioQueue.h"
#include "platform/ioskit/ScopedMutex.h"

namespace ioskit {

namespace {

void putLE(std::FILE* file, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; i++)
        std::fputc(int((value >> (8 * i)) & 0xFF), file);
}

}  // namespace

// A clocked output that tells its capture when it goes.
class AudioCapture::Output final : public ClockedAudioOutput {
public:
    Output(const AudioStreamDescription& format, AudioCapture* capture)
        : ClockedAudioOutput(format, capture), m_capture(capture) {}
    ~Output() override { m_capture->forget(this); }

private:
    AudioCapture* m_capture;
};

AudioCapture::~AudioCapture() {
    pthread_mutex_destroy(&m_lock);
}

int32_t AudioCapture::openOutput(const AudioStreamDescription& format, AudioOutput** output) {
    ScopedMutex hold(&m_lock);
    *output = nullptr;
    if (m_failOpens > 0) {
        m_failOpens--;
        return kAudioOutputUnavailable;
    }
    m_sampleRate = format.sampleRate;
    m_output = new Output(format, this);
    *output = m_output;
    return kAudioStatusOk;
}

void AudioCapture::forget(Output* output) {
    ScopedMutex hold(&m_lock);
    if (m_output == output)
        m_output = nullptr;
}

void AudioCapture::failNextOpens(int count) {
    ScopedMutex hold(&m_lock);
    m_failOpens = count;
}

void AudioCapture::settle() {
    Output* output;
    {
        ScopedMutex hold(&m_lock);
        output = m_output;
    }
    if (output != nullptr)
        output->settle();
}

void AudioCapture::played(const uint8_t* bytes, uint32_t count) {
    ScopedMutex hold(&m_lock);
    const size_t at = m_samples.size();
    m_samples.resize(at + count / 2);
    std::memcpy(m_samples.data() + at, bytes, count / 2 * 2);
}

std::vector<int16_t> AudioCapture::samples() const {
    ScopedMutex hold(&m_lock);
    return m_samples;
}

size_t AudioCapture::frames() const {
    ScopedMutex hold(&m_lock);
    return m_samples.size() / 2;
}

void AudioCapture::clear() {
    ScopedMutex hold(&m_lock);
    m_samples.clear();
}

bool AudioCapture::writeWav(const char* path) const {
    const std::vector<int16_t> samples = this->samples();
    std::FILE* file = std::fopen(path, "wb");
    if (file == nullptr)
        return false;
    const uint32_t dataBytes = uint32_t(samples.size() * 2);
    const uint32_t rate = uint32_t(m_sampleRate);
    std::fwrite("RIFF", 1, 4, file);
    putLE(file, 36 + dataBytes, 4);
    std::fwrite("WAVEfmt ", 1, 8, file);
    putLE(file, 16, 4);
    putLE(file, 1, 2);  // PCM
    putLE(file, 2, 2);  // channels
    putLE(file, rate, 4);
    putLE(file, rate * 4, 4);
    putLE(file, 4, 2);
    putLE(file, 16, 2);
    std::fwrite("data", 1, 4, file);
    putLE(file, dataBytes, 4);
    for (int16_t sample : samples)
        putLE(file, uint16_t(sample), 2);
    return std::fclose(file) == 0;
}

}  // namespace ioskit
