// StreamLiveSound: where a zero-buffer stream's audio is heard as it
// arrives (the engine's live sound player). The player's side makes it for
// the engine while the stream plays without a buffer time; the data feeder
// hands it the stream's audio messages instead of the media component, so
// the audio plays at its own pace with no playback buffer in front of it.
#pragma once

#include "media/audio/SoundXform.h"

class MediaMessage;

class StreamLiveSound {
public:
    virtual ~StreamLiveSound() = default;
    // Takes the message over (an empty one marks the end of what came).
    // `transform`, when given, replaces the clip's. Any thread.
    virtual void feed(MediaMessage* message, const SoundXform* transform) = 0;
    // Main thread: what is fed from now on takes the clip's current sound
    // transform.
    virtual void refreshClipTransform() = 0;
    // Its jitter buffer: on when asked for, and always for the voice
    // codecs (Speex, G.711). Any thread.
    virtual bool usesJitterBuffer() = 0;
    virtual void setJitterBuffer(bool on) = 0;
};
