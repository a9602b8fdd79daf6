// SdlAudioOutput: an SDL2 audio device in the queue's format, whose callback
// thread renders the queue.
#pragma once

#include <cstdint>

#include "platform/ioskit/AudioOutput.h"

namespace ioskit {

class SdlAudioOutput final : public AudioOutput {
public:
    // kAudioOutputUnavailable when SDL has no audio device to open.
    static int32_t open(const AudioStreamDescription& format, AudioOutput** output);
    ~SdlAudioOutput() override;

    int32_t start(AudioQueue* queue) override;
    void stop() override;

private:
    explicit SdlAudioOutput(uint32_t device) : m_device(device) {}
    static void render(void* output, uint8_t* stream, int length);

    uint32_t m_device;
    AudioQueue* m_queue = nullptr;
};

}  // namespace ioskit
