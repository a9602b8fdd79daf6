// SoundMixerClass: the class object of zarvo.media.SoundMixer, whose
// statics act on the calling code's player (its global transform and
// stream buffer time) and on the process's mixer (playback mode,
// speakerphone, the channels the caller may stop).
#pragma once

#include <cstdint>

#include "vm/objects/ClassClosure.h"

class CorePlayer;
class SecurityContext;
class SoundMix;

namespace PlayerScript {

class SoundMixerClass final : public Nerith::ClassClosure {
public:
    explicit SoundMixerClass(Nerith::DispatchTable* classTable);
    static Nerith::ClassClosure* createClassClosure(Nerith::DispatchTable* classTable);

    // ---- Natives ----
    void stopAll();
    void computeSpectrum(Nerith::ScriptInstance* outputArray, bool FFTMode, int32_t stretchFactor);
    int32_t get_bufferTime();
    // RangeError 2027 below 0; SecurityError 2070 for a caller that may
    // not reach the root content.
    void set_bufferTime(int32_t bufferTime);
    Nerith::ScriptInstance* get_soundTransform();
    // TypeError 2007 for null; SecurityError 2070 as for bufferTime.
    void set_soundTransform(Nerith::ScriptInstance* sndTransform);
    bool areSoundsInaccessible();
    // Null for a mode without a name.
    Nerith::String* get_audioPlaybackMode();
    // "media", "voice", and "ambient" for a player whose SWF version
    // setting is above 22; ArgumentError 2004 for anything else.
    void set_audioPlaybackMode(Nerith::String* audioPlaybackMode);
    bool get_useSpeakerphoneForVoice();
    void set_useSpeakerphoneForVoice(bool value);

private:
    CorePlayer* player();
    SoundMix* mix();
    // The running code's security context, or null for the engine's calls.
    SecurityContext* callerContext();
    void checkRootContentAccess();
};

}  // namespace PlayerScript
