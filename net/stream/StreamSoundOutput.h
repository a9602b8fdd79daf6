// StreamSoundOutput: where a playing stream's audio is heard. The player's
// side makes it (a channel of the player's mixer whose decoder pulls PCM
// from the engine) and the engine owns it; the engine starts a channel when
// its clock starts after buffering and stops it when playback stops. Used
// on the main thread only.
#pragma once

#include <cstdint>

#include <memory>

#include "media/audio/SoundXform.h"
#include "net/stream/StreamAudioChannel.h"
#include "net/stream/StreamLiveSound.h"

class StreamSoundOutput {
public:
    virtual ~StreamSoundOutput() = default;
    // A new channel playing PCM of these FLV audio flag bits (rate, size,
    // channels) at the stream's transform; null when the mixer refused it.
    // A channel started before is stopped first.
    virtual StreamAudioChannel* startChannel(int32_t formatFlags, const SoundXform& transform) = 0;
    // The channel started last stops (nothing when none plays).
    virtual void stopChannel() = 0;
    // The stream's transform changed: a playing channel takes it.
    virtual void setTransform(const SoundXform& transform) = 0;
    // The live sound player of a zero-buffer stream; null from an output
    // that has none (the stream's audio then goes to its media component).
    virtual std::unique_ptr<StreamLiveSound> makeLiveSound() { return nullptr; }
};
