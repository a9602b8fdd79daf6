// The compiled bodies of VideoStreamSettings, H264VideoStreamSettings and
// the H.264 profile and level names: out-of-range settings are brought
// into range rather than refused, while an unknown profile or level is an
// error.
#include <algorithm>
#include <cmath>

#include "PlayerLibraryConstants.h"
#include "PlayerLibraryGlue.h"
#include "player/script/ClassBodies.h"
#include "player/script/EnumerationClasses.h"
#include "player/script/PlayerToplevel.h"
#include "vm/errors/ErrorIds.h"
#include "vm/exec/CompiledBody.h"
#include "vm/objects/BuiltinClassTable.h"
#include "vm/strings/VmString.h"

namespace PlayerScript::PlayerLibraryAbc::Compiled {

namespace {

namespace Abc = PlayerScript::PlayerLibraryAbc;
using Nerith::CompiledFrame;
using Nerith::kUndefinedValue;
using Nerith::MethodEnv;
using Nerith::ScriptInstance;
using Nerith::TaggedValue;

namespace StreamSlots = Abc::VideoStreamSettings::Instance;
constexpr auto kHeight = Nerith::slotField<int32_t>(StreamSlots::kAnchor, StreamSlots::Offset::m_height);
constexpr auto kWidth = Nerith::slotField<int32_t>(StreamSlots::kAnchor, StreamSlots::Offset::m_width);
constexpr auto kBandwidth = Nerith::slotField<int32_t>(StreamSlots::kAnchor, StreamSlots::Offset::m_bandwidth);
constexpr auto kQuality = Nerith::slotField<int32_t>(StreamSlots::kAnchor, StreamSlots::Offset::m_quality);
constexpr auto kKeyFrameInterval =
    Nerith::slotField<int32_t>(StreamSlots::kAnchor, StreamSlots::Offset::m_keyFrameInterval);
constexpr auto kFps = Nerith::slotField<double>(StreamSlots::kAnchor, StreamSlots::Offset::m_fps);

namespace H264Slots = Abc::H264VideoStreamSettings::Instance;
constexpr auto kProfile = Nerith::slotField<Nerith::String*>(H264Slots::kAnchor, H264Slots::Offset::m_profile);
constexpr auto kLevel = Nerith::slotField<Nerith::String*>(H264Slots::kAnchor, H264Slots::Offset::m_level);

constexpr int32_t kMaxSize = 1920;
constexpr double kMaxFps = 60;
constexpr int32_t kMaxKeyFrameInterval = 300;

// Class[name] as a string, read as script code reads it.
Nerith::String* constantOf(CompiledFrame& frame, uint32_t className, uint32_t name) {
    return Nerith::aotCoerceToString(frame.rec(), frame.getProperty(name, frame.getDefinition(className)));
}

// A size that is neither positive nor -1 becomes 1.
int32_t fitSize(int32_t size) {
    return std::min(size > 0 || size == -1 ? size : 1, kMaxSize);
}

[[noreturn]] void refuse(CompiledFrame& frame, const char* argument) {
    auto* toplevel = static_cast<PlayerToplevel*>(frame.toplevel());
    toplevel->throwPlayerErrorOfClass(Nerith::kBuiltinClassArgumentError, Nerith::kErrorParameterNotAcceptedValue,
                                      {toplevel->errorArg(argument)});
}

}  // namespace

// ---- VideoStreamSettings ----

// super(); then every value -1: the camera's own.
TaggedValue VideoStreamSettings::constructor(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self);
    for (auto field : {kHeight, kWidth, kBandwidth, kQuality, kKeyFrameInterval})
        field.set(self, -1);
    kFps.set(self, -1.0);
    return kUndefinedValue;
}

TaggedValue VideoStreamSettings::classInitializer(ScriptInstance*, MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

TaggedValue VideoStreamSettings::setMode(ScriptInstance* self, int32_t width, int32_t height, double fps,
                                         MethodEnv* env) {
    CompiledFrame frame(env);
    if (std::isnan(fps) || (fps < 0 && fps != -1))
        fps = 0;
    kWidth.set(self, fitSize(width));
    kHeight.set(self, fitSize(height));
    kFps.set(self, std::min(fps, kMaxFps));
    return kUndefinedValue;
}

TaggedValue VideoStreamSettings::setQuality(ScriptInstance* self, int32_t bandwidth, int32_t quality,
                                            MethodEnv* env) {
    CompiledFrame frame(env);
    kBandwidth.set(self, bandwidth < -1 ? 0 : bandwidth);
    kQuality.set(self, quality < -1 ? 0 : std::min(quality, 100));
    return kUndefinedValue;
}

TaggedValue VideoStreamSettings::setKeyFrameInterval(ScriptInstance* self, int32_t keyFrameInterval,
                                                     MethodEnv* env) {
    CompiledFrame frame(env);
    if (keyFrameInterval <= 0 && keyFrameInterval != -1)
        keyFrameInterval = 1;
    kKeyFrameInterval.set(self, std::min(keyFrameInterval, kMaxKeyFrameInterval));
    return kUndefinedValue;
}

int32_t VideoStreamSettings::get_width(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return kWidth.get(self);
}

int32_t VideoStreamSettings::get_height(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return kHeight.get(self);
}

double VideoStreamSettings::get_fps(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return kFps.get(self);
}

int32_t VideoStreamSettings::get_bandwidth(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return kBandwidth.get(self);
}

int32_t VideoStreamSettings::get_quality(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return kQuality.get(self);
}

int32_t VideoStreamSettings::get_keyFrameInterval(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return kKeyFrameInterval.get(self);
}

Nerith::String* VideoStreamSettings::get_codec(ScriptInstance*, MethodEnv* env) {
    CompiledFrame frame(env);
    return constantOf(frame, Abc::VideoCodec::kName, Abc::VideoCodec::Static::Name::SORENSON);
}

TaggedValue Script_VideoStreamSettings::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return classbodies::defineOneClass(global, Abc::VideoStreamSettings::kClassId,
                                       Abc::Script_VideoStreamSettings::Global::Name::VideoStreamSettings,
                                       {Abc::Referenced::Object}, env);
}

// ---- H264Profile, H264Level ----

ENUMERATION_CLASS_BODIES(H264Profile, StringConstant, {Offset::BASELINE, "baseline"}, {Offset::MAIN, "main"})

ENUMERATION_CLASS_BODIES(H264Level, StringConstant, {Offset::LEVEL_1, "1"}, {Offset::LEVEL_1B, "1b"},
                         {Offset::LEVEL_1_1, "1.1"}, {Offset::LEVEL_1_2, "1.2"}, {Offset::LEVEL_1_3, "1.3"},
                         {Offset::LEVEL_2, "2"}, {Offset::LEVEL_2_1, "2.1"}, {Offset::LEVEL_2_2, "2.2"},
                         {Offset::LEVEL_3, "3"}, {Offset::LEVEL_3_1, "3.1"}, {Offset::LEVEL_3_2, "3.2"},
                         {Offset::LEVEL_4, "4"}, {Offset::LEVEL_4_1, "4.1"}, {Offset::LEVEL_4_2, "4.2"},
                         {Offset::LEVEL_5, "5"}, {Offset::LEVEL_5_1, "5.1"})

// ---- H264VideoStreamSettings ----

// super(); m_profile = H264Profile.BASELINE; m_level = H264Level.LEVEL_2_1;
TaggedValue H264VideoStreamSettings::constructor(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self);
    kProfile.set(self, constantOf(frame, Abc::H264Profile::kName, Abc::H264Profile::Static::Name::BASELINE));
    kLevel.set(self, constantOf(frame, Abc::H264Level::kName, Abc::H264Level::Static::Name::LEVEL_2_1));
    return kUndefinedValue;
}

TaggedValue H264VideoStreamSettings::classInitializer(ScriptInstance*, MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

// The profile is matched in any case; of the levels only "1b" is, as the
// level name that holds a letter. Both are kept as given.
TaggedValue H264VideoStreamSettings::setProfileLevel(ScriptInstance* self, Nerith::String* profile,
                                                     Nerith::String* level, MethodEnv* env) {
    CompiledFrame frame(env);
    namespace Profiles = Abc::H264Profile::Static::Name;
    namespace Levels = Abc::H264Level::Static::Name;
    if (profile == nullptr)
        frame.toplevel()->throwTypeError(Nerith::kErrorNullObjectReference);
    const TaggedValue lowerProfile = frame.value(profile->toLowerCase());
    bool known = false;
    for (uint32_t name : {Profiles::BASELINE, Profiles::MAIN})
        known = known || Nerith::aotStrictEquals(lowerProfile, frame.value(constantOf(frame, Abc::H264Profile::kName, name)));
    if (!known)
        refuse(frame, "profile");
    auto isLevel = [&](TaggedValue given, uint32_t name) {
        return Nerith::aotStrictEquals(given, frame.value(constantOf(frame, Abc::H264Level::kName, name)));
    };
    known = isLevel(frame.value(level), Levels::LEVEL_1);
    if (!known) {
        if (level == nullptr)
            frame.toplevel()->throwTypeError(Nerith::kErrorNullObjectReference);
        known = isLevel(frame.value(level->toLowerCase()), Levels::LEVEL_1B);
    }
    for (uint32_t name : {Levels::LEVEL_1_1, Levels::LEVEL_1_2, Levels::LEVEL_1_3, Levels::LEVEL_2, Levels::LEVEL_2_1,
                          Levels::LEVEL_2_2, Levels::LEVEL_3, Levels::LEVEL_3_1, Levels::LEVEL_3_2, Levels::LEVEL_4,
                          Levels::LEVEL_4_1, Levels::LEVEL_4_2, Levels::LEVEL_5, Levels::LEVEL_5_1})
        known = known || isLevel(frame.value(level), name);
    if (!known)
        refuse(frame, "level");
    kProfile.set(self, profile);
    kLevel.set(self, level);
    return kUndefinedValue;
}

Nerith::String* H264VideoStreamSettings::get_profile(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return kProfile.get(self);
}

Nerith::String* H264VideoStreamSettings::get_level(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return kLevel.get(self);
}

Nerith::String* H264VideoStreamSettings::get_codec(ScriptInstance*, MethodEnv* env) {
    CompiledFrame frame(env);
    return constantOf(frame, Abc::VideoCodec::kName, Abc::VideoCodec::Static::Name::H264AVC);
}

TaggedValue Script_H264VideoStreamSettings::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return classbodies::defineOneClass(global, Abc::H264VideoStreamSettings::kClassId,
                                       Abc::Script_H264VideoStreamSettings::Global::Name::H264VideoStreamSettings,
                                       {Abc::Referenced::Object, Abc::VideoStreamSettings::kName}, env);
}

}  // namespace PlayerScript::PlayerLibraryAbc::Compiled
