// The compiled bodies of the media events: ShaderEvent, MediaEvent,
// StageVideoEvent, VideoEvent and StageVideoAvailabilityEvent. They hold
// what their raiser passed; the three render-state events keep Event's
// clone and text, so a copy of one is a plain Event.
#include "PlayerLibraryConstants.h"
#include "PlayerLibraryGlue.h"
#include "player/script/ClassBodies.h"
#include "player/script/events/EventBodySupport.h"
#include "player/script/events/EventObject.h"
#include "vm/exec/CompiledBody.h"

namespace PlayerScript::PlayerLibraryAbc::Compiled {

namespace {

using namespace eventnames;
using Nerith::String;

namespace ShaderSlots = Abc::ShaderEvent::Instance;
constexpr auto kShaderBitmapData =
    Nerith::slotField<ScriptInstance*, EventObject>(ShaderSlots::kAnchor, ShaderSlots::Offset::m_bitmapData);
constexpr auto kShaderByteArray =
    Nerith::slotField<ScriptInstance*, EventObject>(ShaderSlots::kAnchor, ShaderSlots::Offset::m_byteArray);
constexpr auto kShaderVector =
    Nerith::slotField<ScriptInstance*, EventObject>(ShaderSlots::kAnchor, ShaderSlots::Offset::m_vector);

namespace MediaSlots = Abc::MediaEvent::Instance;
constexpr auto kMediaData =
    Nerith::slotField<ScriptInstance*, EventObject>(MediaSlots::kAnchor, MediaSlots::Offset::m_data);

namespace StageVideoSlots = Abc::StageVideoEvent::Instance;
constexpr auto kStageVideoStatus =
    Nerith::slotField<String*, EventObject>(StageVideoSlots::kAnchor, StageVideoSlots::Offset::m_status);
constexpr auto kStageVideoColorSpace =
    Nerith::slotField<String*, EventObject>(StageVideoSlots::kAnchor, StageVideoSlots::Offset::m_colorSpace);

namespace VideoSlots = Abc::VideoEvent::Instance;
constexpr auto kVideoStatus =
    Nerith::slotField<String*, EventObject>(VideoSlots::kAnchor, VideoSlots::Offset::m_status);

namespace AvailabilitySlots = Abc::StageVideoAvailabilityEvent::Instance;
constexpr auto kAvailability = Nerith::slotField<String*, EventObject>(
    AvailabilitySlots::kAnchor, AvailabilitySlots::Offset::m_availability);

}  // namespace

// ---- ShaderEvent ----

TaggedValue ShaderEvent::constructor(ScriptInstance* self, String* type, bool bubbles, bool cancelable,
                                     ScriptInstance* bitmapData, ScriptInstance* byteArray,
                                     ScriptInstance* vector, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self, type, bubbles, cancelable);
    kShaderBitmapData.set(self, bitmapData);
    kShaderByteArray.set(self, byteArray);
    kShaderVector.set(self, vector);
    return kUndefinedValue;
}

TaggedValue ShaderEvent::classInitializer(ScriptInstance* self, MethodEnv* env) {
    namespace Static = Abc::ShaderEvent::Static;
    return eventbodies::storeConstants(self, env, Nerith::slotField<String*>(Static::kAnchor, 0),
                                       {{Static::Offset::COMPLETE, "complete"}});
}

ScriptInstance* ShaderEvent::clone(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    namespace Name = Abc::ShaderEvent::Instance::Name;
    return eventbodies::cloneEvent(
        frame, self, Abc::ShaderEvent::kName,
        {frame.getProperty(Name::bitmapData, self), frame.getProperty(Name::byteArray, self),
         frame.getProperty(Name::vector, self)});
}

String* ShaderEvent::toString(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return formatEvent(frame, self, "ShaderEvent",
                       {"type", "bubbles", "cancelable", "eventPhase", "bitmapData", "byteArray", "vector"});
}

FIELD_PROPERTY(ShaderEvent, bitmapData, ScriptInstance*, kShaderBitmapData)
FIELD_PROPERTY(ShaderEvent, byteArray, ScriptInstance*, kShaderByteArray)
FIELD_PROPERTY(ShaderEvent, vector, ScriptInstance*, kShaderVector)

TaggedValue Script_ShaderEvent::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return eventbodies::defineEventClass(global, Abc::ShaderEvent::kClassId,
                                         Abc::Script_ShaderEvent::Global::Name::ShaderEvent, env);
}

// ---- MediaEvent ----

TaggedValue MediaEvent::constructor(ScriptInstance* self, String* type, bool bubbles, bool cancelable,
                                    ScriptInstance* data, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self, type, bubbles, cancelable);
    kMediaData.set(self, data);
    return kUndefinedValue;
}

TaggedValue MediaEvent::classInitializer(ScriptInstance* self, MethodEnv* env) {
    namespace Static = Abc::MediaEvent::Static;
    return eventbodies::storeConstants(
        self, env, Nerith::slotField<String*>(Static::kAnchor, 0),
        {{Static::Offset::COMPLETE, "complete"}, {Static::Offset::SELECT, "select"}});
}

ScriptInstance* MediaEvent::clone(ScriptInstance* self, MethodEnv* env) {
    return eventbodies::cloneFields(self, env, Abc::MediaEvent::kName, kMediaData);
}

String* MediaEvent::toString(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return formatEvent(frame, self, "MediaEvent", {"type", "bubbles", "cancelable", "data"});
}

FIELD_GETTER(MediaEvent, data, ScriptInstance*, kMediaData)

TaggedValue Script_MediaEvent::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return eventbodies::defineEventClass(global, Abc::MediaEvent::kClassId,
                                         Abc::Script_MediaEvent::Global::Name::MediaEvent, env);
}

// ---- StageVideoEvent ----

TaggedValue StageVideoEvent::constructor(ScriptInstance* self, String* type, bool bubbles, bool cancelable,
                                         String* status, String* colorSpace, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self, type, bubbles, cancelable);
    kStageVideoStatus.set(self, status);
    kStageVideoColorSpace.set(self, colorSpace);
    return kUndefinedValue;
}

TaggedValue StageVideoEvent::classInitializer(ScriptInstance* self, MethodEnv* env) {
    namespace Static = Abc::StageVideoEvent::Static;
    return eventbodies::storeConstants(self, env, Nerith::slotField<String*>(Static::kAnchor, 0),
                                       {{Static::Offset::RENDER_STATE, "renderState"},
                                        {Static::Offset::RENDER_STATUS_UNAVAILABLE, "unavailable"},
                                        {Static::Offset::RENDER_STATUS_SOFTWARE, "software"},
                                        {Static::Offset::RENDER_STATUS_ACCELERATED, "accelerated"}});
}

FIELD_GETTER(StageVideoEvent, status, String*, kStageVideoStatus)
FIELD_GETTER(StageVideoEvent, colorSpace, String*, kStageVideoColorSpace)

TaggedValue Script_StageVideoEvent::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return eventbodies::defineEventClass(global, Abc::StageVideoEvent::kClassId,
                                         Abc::Script_StageVideoEvent::Global::Name::StageVideoEvent, env);
}

// ---- VideoEvent ----

TaggedValue VideoEvent::constructor(ScriptInstance* self, String* type, bool bubbles, bool cancelable,
                                    String* status, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self, type, bubbles, cancelable);
    kVideoStatus.set(self, status);
    return kUndefinedValue;
}

TaggedValue VideoEvent::classInitializer(ScriptInstance* self, MethodEnv* env) {
    namespace Static = Abc::VideoEvent::Static;
    return eventbodies::storeConstants(self, env, Nerith::slotField<String*>(Static::kAnchor, 0),
                                       {{Static::Offset::RENDER_STATE, "renderState"},
                                        {Static::Offset::RENDER_STATUS_UNAVAILABLE, "unavailable"},
                                        {Static::Offset::RENDER_STATUS_SOFTWARE, "software"},
                                        {Static::Offset::RENDER_STATUS_ACCELERATED, "accelerated"}});
}

FIELD_GETTER(VideoEvent, status, String*, kVideoStatus)

TaggedValue Script_VideoEvent::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return eventbodies::defineEventClass(global, Abc::VideoEvent::kClassId,
                                         Abc::Script_VideoEvent::Global::Name::VideoEvent, env);
}

// ---- StageVideoAvailabilityEvent ----

TaggedValue StageVideoAvailabilityEvent::constructor(ScriptInstance* self, String* type, bool bubbles,
                                                     bool cancelable, String* availability, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self, type, bubbles, cancelable);
    kAvailability.set(self, availability);
    return kUndefinedValue;
}

TaggedValue StageVideoAvailabilityEvent::classInitializer(ScriptInstance* self, MethodEnv* env) {
    namespace Static = Abc::StageVideoAvailabilityEvent::Static;
    return eventbodies::storeConstants(
        self, env, Nerith::slotField<String*>(Static::kAnchor, 0),
        {{Static::Offset::STAGE_VIDEO_AVAILABILITY, "stageVideoAvailability"}});
}

FIELD_GETTER(StageVideoAvailabilityEvent, availability, String*, kAvailability)

TaggedValue Script_StageVideoAvailabilityEvent::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return eventbodies::defineEventClass(
        global, Abc::StageVideoAvailabilityEvent::kClassId,
        Abc::Script_StageVideoAvailabilityEvent::Global::Name::StageVideoAvailabilityEvent, env);
}

}  // namespace PlayerScript::PlayerLibraryAbc::Compiled
