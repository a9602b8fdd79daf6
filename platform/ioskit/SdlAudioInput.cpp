#include "platform/ioskit/SdlAudioInput.h"

#include <cstring>

namespace ioskit {

std::unique_ptr<SdlAudioInput> SdlAudioInput::open(double rate) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return nullptr;
    SDL_AudioSpec wanted = {};
    wanted.freq = int(rate);
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 1;
    wanted.samples = 1024;
    SDL_AudioSpec obtained;
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 1, &wanted, &obtained, 0);
    if (device == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    SDL_PauseAudioDevice(device, 0);
    return std::unique_ptr<SdlAudioInput>(new SdlAudioInput(device));
}

SdlAudioInput::~SdlAudioInput() {
    SDL_CloseAudioDevice(m_device);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioInput::read(int16_t* samples, uint32_t frames, double) {
    const uint32_t wanted = frames * uint32_t(sizeof(int16_t));
    const uint32_t got = SDL_DequeueAudio(m_device, samples, wanted);
    if (got < wanted)
        std::memset(reinterpret_cast<uint8_t*>(samples) + got, 0, wanted - got);
}

}  // namespace ioskit
