// The compiled bodies of the constant classes of zarvo.media (SoundCodec,
// AudioPlaybackMode, AudioDecoder, MicrophoneEnhancedMode), of
// MicrophoneEnhancedOptions, and the constructor, class initializer and
// script of Microphone.
#include "PlayerLibraryConstants.h"
#include "PlayerLibraryGlue.h"
#include "player/script/ClassBodies.h"
#include "player/script/EnumerationClasses.h"
#include "vm/exec/CompiledBody.h"

namespace PlayerScript::PlayerLibraryAbc::Compiled {

namespace {

namespace Abc = PlayerScript::PlayerLibraryAbc;
using Nerith::CompiledFrame;
using Nerith::kUndefinedValue;
using Nerith::MethodEnv;
using Nerith::ScriptInstance;
using Nerith::TaggedValue;

namespace OptionSlots = Abc::MicrophoneEnhancedOptions::Instance;
constexpr auto kMode = Nerith::slotField<Nerith::String*>(OptionSlots::kAnchor, OptionSlots::Offset::m_mode);
constexpr auto kEchoPath = Nerith::slotField<int32_t>(OptionSlots::kAnchor, OptionSlots::Offset::m_echoPath);
constexpr auto kNlp = Nerith::slotField<bool>(OptionSlots::kAnchor, OptionSlots::Offset::m_nlp);
constexpr auto kIsVoiceDetected =
    Nerith::slotField<int32_t>(OptionSlots::kAnchor, OptionSlots::Offset::m_isVoiceDetected);

namespace ModeNames = Abc::MicrophoneEnhancedMode::Static::Name;

// MicrophoneEnhancedMode[name], read as script code reads it.
TaggedValue enhancedMode(CompiledFrame& frame, uint32_t name) {
    return frame.getProperty(name, frame.getDefinition(Abc::MicrophoneEnhancedMode::kName));
}

}  // namespace

// ---- SoundCodec ----

ENUMERATION_CLASS_BODIES(SoundCodec, StringConstant, {Offset::NELLYMOSER, "NellyMoser"},
                         {Offset::SPEEX, "Speex"}, {Offset::PCMA, "pcma"}, {Offset::PCMU, "pcmu"})

// ---- AudioPlaybackMode ----

ENUMERATION_CLASS_BODIES(AudioPlaybackMode, StringConstant, {Offset::AMBIENT, "ambient"},
                         {Offset::MEDIA, "media"}, {Offset::VOICE, "voice"})

// ---- AudioDecoder ----

ENUMERATION_CLASS_BODIES(AudioDecoder, StringConstant, {Offset::DOLBY_DIGITAL, "DolbyDigital"},
                         {Offset::DOLBY_DIGITAL_PLUS, "DolbyDigitalPlus"}, {Offset::DTS, "DTS"},
                         {Offset::DTS_EXPRESS, "DTSExpress"},
                         {Offset::DTS_HD_HIGH_RESOLUTION_AUDIO, "DTSHDHighResolutionAudio"},
                         {Offset::DTS_HD_MASTER_AUDIO, "DTSHDMasterAudio"})

// ---- MicrophoneEnhancedMode ----

ENUMERATION_CLASS_BODIES(MicrophoneEnhancedMode, StringConstant, {Offset::FULL_DUPLEX, "fullDuplex"},
                         {Offset::HALF_DUPLEX, "halfDuplex"}, {Offset::HEADSET, "headset"},
                         {Offset::SPEAKER_MUTE, "speakerMute"}, {Offset::OFF, "off"})

// ---- MicrophoneEnhancedOptions ----

// super(); m_mode = MicrophoneEnhancedMode.FULL_DUPLEX; m_echoPath = 128;
// m_nlp = true; m_isVoiceDetected = -1;
TaggedValue MicrophoneEnhancedOptions::constructor(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self);
    kMode.set(self, Nerith::aotCoerceToString(frame.rec(), enhancedMode(frame, ModeNames::FULL_DUPLEX)));
    kEchoPath.set(self, 128);
    kNlp.set(self, true);
    kIsVoiceDetected.set(self, -1);
    return kUndefinedValue;
}

TaggedValue MicrophoneEnhancedOptions::classInitializer(ScriptInstance*, MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

Nerith::String* MicrophoneEnhancedOptions::get_mode(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return kMode.get(self);
}

// Stored only when it is one of the five modes, compared in their order.
TaggedValue MicrophoneEnhancedOptions::set_mode(ScriptInstance* self, Nerith::String* value, MethodEnv* env) {
    CompiledFrame frame(env);
    for (uint32_t name : {ModeNames::FULL_DUPLEX, ModeNames::HALF_DUPLEX, ModeNames::HEADSET,
                          ModeNames::SPEAKER_MUTE, ModeNames::OFF}) {
        if (Nerith::aotStrictEquals(frame.value(value), enhancedMode(frame, name))) {
            kMode.set(self, value);
            break;
        }
    }
    return kUndefinedValue;
}

int32_t MicrophoneEnhancedOptions::get_echoPath(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return kEchoPath.get(self);
}

// 128 or 256; anything else is ignored.
TaggedValue MicrophoneEnhancedOptions::set_echoPath(ScriptInstance* self, int32_t value, MethodEnv* env) {
    CompiledFrame frame(env);
    if (value == 128 || value == 256)
        kEchoPath.set(self, value);
    return kUndefinedValue;
}

bool MicrophoneEnhancedOptions::get_nonLinearProcessing(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return kNlp.get(self);
}

TaggedValue MicrophoneEnhancedOptions::set_nonLinearProcessing(ScriptInstance* self, bool value,
                                                               MethodEnv* env) {
    CompiledFrame frame(env);
    kNlp.set(self, value);
    return kUndefinedValue;
}

bool MicrophoneEnhancedOptions::get_autoGain(ScriptInstance*, MethodEnv* env) {
    CompiledFrame frame(env);
    return false;
}

TaggedValue MicrophoneEnhancedOptions::set_autoGain(ScriptInstance*, bool, MethodEnv* env) {
    CompiledFrame frame(env);
    return kUndefinedValue;
}

int32_t MicrophoneEnhancedOptions::get_isVoiceDetected(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return kIsVoiceDetected.get(self);
}

TaggedValue MicrophoneEnhancedOptions::set_isVoiceDetected(ScriptInstance* self, int32_t value,
                                                           MethodEnv* env) {
    CompiledFrame frame(env);
    kIsVoiceDetected.set(self, value);
    return kUndefinedValue;
}

TaggedValue Script_MicrophoneEnhancedOptions::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return classbodies::defineOneClass(
        global, Abc::MicrophoneEnhancedOptions::kClassId,
        Abc::Script_MicrophoneEnhancedOptions::Global::Name::MicrophoneEnhancedOptions,
        {Abc::Referenced::Object}, env);
}

// ---- Microphone ----

TaggedValue Microphone::constructor(ScriptInstance* self, MethodEnv* env) {
    return classbodies::constructBase(self, env);
}

TaggedValue Microphone::classInitializer(ScriptInstance*, MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

TaggedValue Script_Microphone::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return classbodies::defineOneClass(global, Abc::Microphone::kClassId,
                                       Abc::Script_Microphone::Global::Name::Microphone,
                                       {Abc::Referenced::Object, Abc::EventDispatcher::kName}, env);
}

}  // namespace PlayerScript::PlayerLibraryAbc::Compiled
