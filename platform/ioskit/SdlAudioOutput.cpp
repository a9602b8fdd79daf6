#include "platform/ioskit/SdlAudioOutput.h"

#include <SDL2/SDL.h>
#include <alsa/asoundlib.h>

#include "platform/ioskit/AudioQueue.h"

namespace ioskit {

namespace {

// Frames SDL asks for at a time: one mixer block.
constexpr Uint16 kDeviceFrames = 1024;

// ALSA's own messages while SDL looks for a device: without a sound card
// its configuration prints a line for every step that finds none, where
// the one line of the caller says it all.
void quietAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

// ALSA says nothing while it lives; its messages come back with it.
class QuietAlsa {
public:
    QuietAlsa() { snd_lib_error_set_handler(&quietAlsaMessage); }
    ~QuietAlsa() { snd_lib_error_set_handler(nullptr); }
    QuietAlsa(const QuietAlsa&) = delete;
    QuietAlsa& operator=(const QuietAlsa&) = delete;
};

}  // namespace

int32_t SdlAudioOutput::open(const AudioStreamDescription& format, AudioOutput** output) {
    *output = nullptr;
    const QuietAlsa quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return kAudioOutputUnavailable;
    SDL_AudioSpec wanted = {};
    wanted.freq = int(format.sampleRate);
    wanted.format = AUDIO_S16SYS;
    wanted.channels = Uint8(format.channelsPerFrame);
    wanted.samples = kDeviceFrames;
    wanted.callback = &SdlAudioOutput::render;
    SdlAudioOutput* made = new SdlAudioOutput(0);
    wanted.userdata = made;
    SDL_AudioSpec obtained;
    // SDL converts whatever the device wants from our format.
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (device == 0) {
        delete made;
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return kAudioOutputUnavailable;
    }
    made->m_device = device;
    *output = made;
    return kAudioStatusOk;
}

SdlAudioOutput::~SdlAudioOutput() {
    if (m_device != 0) {
        SDL_CloseAudioDevice(m_device);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

int32_t SdlAudioOutput::start(AudioQueue* queue) {
    SDL_LockAudioDevice(m_device);
    m_queue = queue;
    SDL_UnlockAudioDevice(m_device);
    SDL_PauseAudioDevice(m_device, 0);
    return kAudioStatusOk;
}

void SdlAudioOutput::stop() {
    SDL_PauseAudioDevice(m_device, 1);
    // Taking the device's lock waits for a callback that is running.
    SDL_LockAudioDevice(m_device);
    m_queue = nullptr;
    SDL_UnlockAudioDevice(m_device);
}

void SdlAudioOutput::render(void* output, uint8_t* stream, int length) {
    AudioQueue* queue = static_cast<SdlAudioOutput*>(output)->m_queue;
    if (queue != nullptr)
        queue->render(stream, uint32_t(length));
    else
        SDL_memset(stream, 0, size_t(length));
}

}  // namespace ioskit
