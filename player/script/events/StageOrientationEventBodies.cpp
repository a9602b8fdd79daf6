// The compiled bodies of StageOrientationEvent: its two orientations are
// stored by the constructor and read through getters.
#include "PlayerLibraryConstants.h"
#include "PlayerLibraryGlue.h"
#include "player/script/events/EventBodySupport.h"
#include "player/script/events/EventObject.h"
#include "vm/exec/CompiledBody.h"

namespace PlayerScript::PlayerLibraryAbc::Compiled {

namespace {

using namespace eventnames;

namespace StageOrientationEventSlots = Abc::StageOrientationEvent::Instance;
constexpr auto kBefore = Nerith::slotField<Nerith::String*, EventObject>(
    StageOrientationEventSlots::kAnchor, StageOrientationEventSlots::Offset::m_beforeOrientation);
constexpr auto kAfter = Nerith::slotField<Nerith::String*, EventObject>(
    StageOrientationEventSlots::kAnchor, StageOrientationEventSlots::Offset::m_afterOrientation);

}  // namespace

TaggedValue StageOrientationEvent::constructor(ScriptInstance* self, Nerith::String* type, bool bubbles,
                                               bool cancelable, Nerith::String* beforeOrientation,
                                               Nerith::String* afterOrientation, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self, type, bubbles, cancelable);
    kBefore.set(self, beforeOrientation);
    kAfter.set(self, afterOrientation);
    return kUndefinedValue;
}

TaggedValue StageOrientationEvent::classInitializer(ScriptInstance* self, MethodEnv* env) {
    namespace Static = Abc::StageOrientationEvent::Static;
    return eventbodies::storeConstants(self, env, Nerith::slotField<Nerith::String*>(Static::kAnchor, 0),
                                       {{Static::Offset::ORIENTATION_CHANGE, "orientationChange"},
                                        {Static::Offset::ORIENTATION_CHANGING, "orientationChanging"}});
}

// return new StageOrientationEvent(type, bubbles, cancelable, beforeOrientation, afterOrientation);
ScriptInstance* StageOrientationEvent::clone(ScriptInstance* self, MethodEnv* env) {
    return eventbodies::cloneFields(self, env, Abc::StageOrientationEvent::kName, kBefore, kAfter);
}

Nerith::String* StageOrientationEvent::toString(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return eventbodies::formatEvent(
        frame, self, "StageOrientationEvent",
        {"type", "bubbles", "cancelable", "beforeOrientation", "afterOrientation"});
}

FIELD_GETTER(StageOrientationEvent, beforeOrientation, Nerith::String*, kBefore)

FIELD_GETTER(StageOrientationEvent, afterOrientation, Nerith::String*, kAfter)

TaggedValue Script_StageOrientationEvent::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return eventbodies::defineEventClass(
        global, Abc::StageOrientationEvent::kClassId,
        Abc::Script_StageOrientationEvent::Global::Name::StageOrientationEvent, env);
}

}  // namespace PlayerScript::PlayerLibraryAbc::Compiled
