// SdlAudioInput: an SDL2 capture device as an input queue's source. The
// queue's clock paces the reads; samples the device has not delivered yet
// read as silence.
#pragma once

#include <SDL.h>

#include <memory>

#include "platform/ioskit/AudioInputSource.h"

namespace ioskit {

class SdlAudioInput final : public AudioInputSource {
public:
    // Null when no capture device opens at the rate.
    static std::unique_ptr<SdlAudioInput> open(double rate);
    ~SdlAudioInput() override;

    void read(int16_t* samples, uint32_t frames, double rate) override;

private:
    explicit SdlAudioInput(SDL_AudioDeviceID device) : m_device(device) {}

    SDL_AudioDeviceID m_device;
};

}  // namespace ioskit
