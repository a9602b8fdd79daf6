#include "platform/ioskit/AudioOutput.h"

#include <atomic>
#include <cstdio>

#include "platform/ioskit/AudioQueue.h"
#include "platform/ioskit/Clock.h"
#include "platform/ioskit/ClockedAudioOutput.h"
#include "platform/ioskit/SdlAudioOutput.h"

namespace ioskit {

namespace {

// An SDL2 device when one opens; else the null device, paced by the clock,
// which plays into nothing. A run on a clock that stands still until moved
// (a headless run) always plays into the null device: a sound device plays
// in real time and would leave that clock's sounds behind or ahead.
class DefaultAudioOutputProvider final : public AudioOutputProvider {
public:
    int32_t openOutput(const AudioStreamDescription& format, AudioOutput** output) override {
        if (!currentClock().standsStillUntilMoved()) {
            if (SdlAudioOutput::open(format, output) == kAudioStatusOk)
                return kAudioStatusOk;
            if (!m_toldSilent.exchange(true))
                std::fprintf(stderr, "ioskit: no audio device opens; sound plays silently\n");
        }
        *output = new ClockedAudioOutput(format, nullptr);
        return kAudioStatusOk;
    }

private:
    std::atomic<bool> m_toldSilent{false};
};

DefaultAudioOutputProvider g_defaultProvider;
std::atomic<AudioOutputProvider*> g_provider{nullptr};

}  // namespace

AudioOutputProvider& currentAudioOutputProvider() {
    AudioOutputProvider* installed = g_provider.load();
    return installed != nullptr ? *installed : g_defaultProvider;
}

AudioOutputProvider* installAudioOutputProvider(AudioOutputProvider* provider) {
    return g_provider.exchange(provider);
}

}  // namespace ioskit
