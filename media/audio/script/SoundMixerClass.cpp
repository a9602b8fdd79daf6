#include "media/audio/script/SoundMixerClass.h"

#include <bit>

#include "content/ScriptPlayer.h"
#include "media/audio/SoundMix.h"
#include "media/audio/script/SoundSpectrum.h"
#include "media/audio/script/SoundTransformObject.h"
#include "net/SecurityContext.h"
#include "platform/ios/player/CTGlobals.h"
#include "platform/ios/system/PlatformCriticalSection.h"
#include "player/CorePlayer.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerCodeContext.h"
#include "player/script/PlayerErrorIds.h"
#include "player/script/PlayerStrings.h"
#include "player/script/PlayerToplevel.h"
#include "vm/errors/ErrorIds.h"
#include "vm/library/NativeClassCreation.h"
#include "vm/library/data/ByteArray.h"
#include "vm/library/data/ByteArrayClass.h"
#include "vm/objects/BuiltinClassTable.h"

namespace PlayerScript {

namespace {

// The "ambient" mode is known from this SWF version setting on.
constexpr int32_t kAmbientModeVersion = 23;
// computeSpectrum's output: 256 floats for each channel.
constexpr uint32_t kSpectrumBytes = 2048;

}  // namespace

SoundMixerClass::SoundMixerClass(Nerith::DispatchTable* classTable) : ClassClosure(classTable) {}

Nerith::ClassClosure* SoundMixerClass::createClassClosure(Nerith::DispatchTable* classTable) {
    return Nerith::createNativeClassObject<SoundMixerClass>(classTable);
}

CorePlayer* SoundMixerClass::player() {
    return PlayerToplevel::of(this)->playerCore()->player();
}

SoundMix* SoundMixerClass::mix() {
    return player()->globals()->getSoundMix();
}

SecurityContext* SoundMixerClass::callerContext() {
    PlayerCodeContext* context = PlayerToplevel::of(this)->currentPlayerContext();
    return context != nullptr ? context->securityContext() : nullptr;
}

void SoundMixerClass::checkRootContentAccess() {
    SecurityContext* caller = callerContext();
    ScriptPlayer* root = player()->rootPlayer();
    SecurityContext* rootContext = root != nullptr ? root->securityContext() : nullptr;
    if (caller == nullptr || rootContext == nullptr || caller->canAccess(rootContext, 0))
        return;
    PlayerToplevel* toplevel = PlayerToplevel::of(this);
    toplevel->throwPlayerErrorOfClass(
        Nerith::kBuiltinClassSecurityError, kErrorStageAccessDenied,
        {toplevel->errorArg(caller->getUrl()), toplevel->errorArg(rootContext->getUrl())});
}

void SoundMixerClass::stopAll() {
    mix()->stopAccessibleChannels(player(), callerContext());
}

void SoundMixerClass::computeSpectrum(Nerith::ScriptInstance* outputArray, bool FFTMode,
                                      int32_t stretchFactor) {
    PlayerToplevel* toplevel = PlayerToplevel::of(this);
    toplevel->checkNullParameter(outputArray, "sound");
    toplevel->checkNonNegativeParameter(stretchFactor, "stretchFactor");
    SoundMix* mix = player()->globals()->soundMixIfMade();
    if (mix == nullptr)
        return;
    int16_t left[SoundMix::kSpectrumFrames];
    int16_t right[SoundMix::kSpectrumFrames];
    SecurityContext* contexts[SoundMix::kMaxScratchBuffers];
    mix->readSpectrum(left, right, contexts);
    if (SecurityContext* caller = callerContext()) {
        for (SecurityContext* heard : contexts) {
            if (heard == nullptr || heard == caller || caller->canAccess(heard, 0))
                continue;
            toplevel->throwPlayerErrorOfClass(
                Nerith::kBuiltinClassSecurityError, kErrorSandboxAccessDenied,
                {toplevel->errorArg("SoundMixer.computeSpectrum"), toplevel->errorArg(caller->getUrl()),
                 toplevel->errorArg(heard->getUrl())});
        }
    }
    Nerith::ByteArray& output = static_cast<Nerith::ByteArrayObject*>(outputArray)->store();
    output.setLength(kSpectrumBytes);
    output.setPosition(0);
    float values[soundspectrum::kValues];
    for (const int16_t* samples : {left, right}) {
        soundspectrum::channelValues(samples, FFTMode, stretchFactor, values);
        for (float value : values)
            output.writeFloatBits(std::bit_cast<uint32_t>(value));
    }
    output.setPosition(0);
}

int32_t SoundMixerClass::get_bufferTime() {
    return player()->soundState().streamBufferTime();
}

void SoundMixerClass::set_bufferTime(int32_t bufferTime) {
    PlayerToplevel::of(this)->checkNonNegativeParameter(bufferTime, "bufferTime");
    checkRootContentAccess();
    player()->soundState().setStreamBufferTime(bufferTime);
}

Nerith::ScriptInstance* SoundMixerClass::get_soundTransform() {
    SoundXform xform;
    {
        CriticalSectionHolder hold(&player()->globals()->soundLock);
        xform = player()->soundState().transform();
    }
    return SoundTransformObject::create(PlayerToplevel::of(this), xform);
}

void SoundMixerClass::set_soundTransform(Nerith::ScriptInstance* sndTransform) {
    PlayerToplevel::checkClassParameterNotNull(this, sndTransform, "sndTransform");
    checkRootContentAccess();
    player()->soundState().setTransform(static_cast<SoundTransformObject*>(sndTransform)->toXform());
}

bool SoundMixerClass::areSoundsInaccessible() {
    return mix()->hasInaccessibleChannel(callerContext());
}

Nerith::String* SoundMixerClass::get_audioPlaybackMode() {
    PlayerAvmCore* core = PlayerToplevel::of(this)->playerCore();
    switch (mix()->getPlaybackMode()) {
        case SoundMix::kPlaybackMedia:
            return core->playerString(kPlayerStringMedia);
        case SoundMix::kPlaybackVoice:
            return core->playerString(kPlayerStringVoice);
        case SoundMix::kPlaybackAmbient:
            return core->playerString(kPlayerStringAmbient);
        default:
            return nullptr;
    }
}

void SoundMixerClass::set_audioPlaybackMode(Nerith::String* audioPlaybackMode) {
    PlayerToplevel* toplevel = PlayerToplevel::of(this);
    toplevel->checkNullParameter(audioPlaybackMode, "audioPlaybackMode");
    PlayerAvmCore* core = toplevel->playerCore();
    Nerith::String* mode = core->internString(audioPlaybackMode);
    int32_t value;
    if (mode == core->playerString(kPlayerStringMedia))
        value = SoundMix::kPlaybackMedia;
    else if (mode == core->playerString(kPlayerStringVoice))
        value = SoundMix::kPlaybackVoice;
    else if (mode == core->playerString(kPlayerStringAmbient) &&
             player()->minApiVersion() >= kAmbientModeVersion)
        value = SoundMix::kPlaybackAmbient;
    else
        toplevel->throwPlayerErrorOfClass(Nerith::kBuiltinClassArgumentError, Nerith::kErrorInvalidParameter);
    mix()->setPlaybackMode(value);
}

bool SoundMixerClass::get_useSpeakerphoneForVoice() {
    return mix()->getUseSpeakerphone();
}

void SoundMixerClass::set_useSpeakerphoneForVoice(bool value) {
    mix()->setUseSpeakerphone(value);
}

}  // namespace PlayerScript
