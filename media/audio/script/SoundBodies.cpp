// The compiled bodies of Sound, SoundChannel, SoundMixer, SoundTransform,
// SoundLoaderContext and ID3Info: the loading steps of Sound's constructor,
// SoundTransform's pan over its native weights, and each script's class.
#include <cmath>

#include "PlayerLibraryConstants.h"
#include "PlayerLibraryGlue.h"
#include "media/audio/script/SoundObject.h"
#include "player/script/ClassBodies.h"
#include "vm/exec/CompiledBody.h"

namespace PlayerScript::PlayerLibraryAbc::Compiled {

namespace {

namespace Abc = PlayerScript::PlayerLibraryAbc;
using Nerith::CompiledFrame;
using Nerith::kUndefinedValue;
using Nerith::MethodEnv;
using Nerith::ScriptInstance;
using Nerith::TaggedValue;

namespace SoundContextSlots = Abc::SoundLoaderContext::Instance;
constexpr auto kContextBufferTime =
    Nerith::slotField<double>(SoundContextSlots::kAnchor, SoundContextSlots::Offset::bufferTime);
constexpr auto kContextCheckPolicyFile =
    Nerith::slotField<bool>(SoundContextSlots::kAnchor, SoundContextSlots::Offset::checkPolicyFile);

namespace TransformNames = Abc::SoundTransform::Instance::Name;

double readNumber(CompiledFrame& frame, ScriptInstance* self, uint32_t name) {
    return Nerith::aotToNumber(frame.getProperty(name, self));
}

}  // namespace

// ---- Sound ----

// super(); load(stream, context);
TaggedValue Sound::constructor(ScriptInstance* self, ScriptInstance* stream, ScriptInstance* context,
                               MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self);
    frame.callProperty(Abc::Sound::Instance::Name::load, self->toValue(), stream, context);
    return kUndefinedValue;
}

TaggedValue Sound::classInitializer(ScriptInstance*, MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

// var c:SoundLoaderContext = _buildLoaderContext(context);
// _load(stream, c.checkPolicyFile, c.bufferTime);
TaggedValue Sound::load(ScriptInstance* self, ScriptInstance* stream, ScriptInstance* context,
                        MethodEnv* env) {
    CompiledFrame frame(env);
    ScriptInstance* loaderContext = _buildLoaderContext(self, context, env);
    if (loaderContext == nullptr)
        Nerith::aotThrowNullReference(env);
    const bool checkPolicyFile = Nerith::aotToBoolean(
        frame.getProperty(Abc::SoundLoaderContext::Instance::Name::checkPolicyFile, loaderContext));
    const double bufferTime =
        readNumber(frame, loaderContext, Abc::SoundLoaderContext::Instance::Name::bufferTime);
    static_cast<SoundObject*>(self)->_load(stream, checkPolicyFile, bufferTime);
    return kUndefinedValue;
}

// return context != null ? context : new SoundLoaderContext(1000, false);
ScriptInstance* Sound::_buildLoaderContext(ScriptInstance*, ScriptInstance* context, MethodEnv* env) {
    CompiledFrame frame(env);
    if (context != nullptr)
        return context;
    const TaggedValue made =
        frame.construct(frame.getDefinition(Abc::SoundLoaderContext::kName), 1000.0, false);
    return Nerith::scriptObjectOf(made);
}

TaggedValue Script_Sound::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return classbodies::defineOneClass(global, Abc::Sound::kClassId, Abc::Script_Sound::Global::Name::Sound,
                                       {Abc::Referenced::Object, Abc::EventDispatcher::kName}, env);
}

// ---- SoundChannel ----

TaggedValue SoundChannel::constructor(ScriptInstance* self, MethodEnv* env) {
    return classbodies::constructBase(self, env);
}

TaggedValue SoundChannel::classInitializer(ScriptInstance*, MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

TaggedValue Script_SoundChannel::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return classbodies::defineOneClass(global, Abc::SoundChannel::kClassId,
                                       Abc::Script_SoundChannel::Global::Name::SoundChannel,
                                       {Abc::Referenced::Object, Abc::EventDispatcher::kName}, env);
}

// ---- SoundMixer ----

TaggedValue SoundMixer::constructor(ScriptInstance* self, MethodEnv* env) {
    return classbodies::constructBase(self, env);
}

TaggedValue SoundMixer::classInitializer(ScriptInstance*, MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

TaggedValue Script_SoundMixer::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return classbodies::defineOneClass(global, Abc::SoundMixer::kClassId,
                                       Abc::Script_SoundMixer::Global::Name::SoundMixer,
                                       {Abc::Referenced::Object}, env);
}

// ---- SoundTransform ----

// super(); volume = vol; pan = panning;
TaggedValue SoundTransform::constructor(ScriptInstance* self, double vol, double panning, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self);
    frame.setProperty(TransformNames::volume, self, vol);
    frame.setProperty(TransformNames::pan, self, panning);
    return kUndefinedValue;
}

TaggedValue SoundTransform::classInitializer(ScriptInstance*, MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

// if (leftToRight == 0 && rightToLeft == 0) return 1 - leftToLeft * leftToLeft;
// return 0;
double SoundTransform::get_pan(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    if (readNumber(frame, self, TransformNames::leftToRight) == 0 &&
        readNumber(frame, self, TransformNames::rightToLeft) == 0) {
        const double leftToLeft = readNumber(frame, self, TransformNames::leftToLeft);
        return 1 - leftToLeft * leftToLeft;
    }
    return 0;
}

// leftToLeft = Math.sqrt(1 - value); leftToRight = 0;
// rightToRight = Math.sqrt(1 + value); rightToLeft = 0;
TaggedValue SoundTransform::set_pan(ScriptInstance* self, double value, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.setProperty(TransformNames::leftToLeft, self, std::sqrt(1 - value));
    frame.setProperty(TransformNames::leftToRight, self, 0.0);
    frame.setProperty(TransformNames::rightToRight, self, std::sqrt(1 + value));
    frame.setProperty(TransformNames::rightToLeft, self, 0.0);
    return kUndefinedValue;
}

TaggedValue Script_SoundTransform::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return classbodies::defineOneClass(global, Abc::SoundTransform::kClassId,
                                       Abc::Script_SoundTransform::Global::Name::SoundTransform,
                                       {Abc::Referenced::Object}, env);
}

// ---- SoundLoaderContext ----

// bufferTime = 1000 (its initializer); super();
// this.checkPolicyFile = checkPolicyFile; this.bufferTime = bufferTime;
TaggedValue SoundLoaderContext::constructor(ScriptInstance* self, double bufferTime, bool checkPolicyFile,
                                            MethodEnv* env) {
    CompiledFrame frame(env);
    kContextBufferTime.set(self, 1000);
    frame.constructSuper(self);
    kContextCheckPolicyFile.set(self, checkPolicyFile);
    kContextBufferTime.set(self, bufferTime);
    return kUndefinedValue;
}

TaggedValue SoundLoaderContext::classInitializer(ScriptInstance*, MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

TaggedValue Script_SoundLoaderContext::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return classbodies::defineOneClass(global, Abc::SoundLoaderContext::kClassId,
                                       Abc::Script_SoundLoaderContext::Global::Name::SoundLoaderContext,
                                       {Abc::Referenced::Object}, env);
}

// ---- ID3Info ----

TaggedValue ID3Info::constructor(ScriptInstance* self, MethodEnv* env) {
    return classbodies::constructBase(self, env);
}

TaggedValue ID3Info::classInitializer(ScriptInstance*, MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

TaggedValue Script_ID3Info::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return classbodies::defineOneClass(global, Abc::ID3Info::kClassId,
                                       Abc::Script_ID3Info::Global::Name::ID3Info, {Abc::Referenced::Object},
                                       env);
}

}  // namespace PlayerScript::PlayerLibraryAbc::Compiled
