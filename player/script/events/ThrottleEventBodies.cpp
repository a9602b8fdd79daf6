// The compiled bodies of ThrottleEvent: its state and target frame rate are
// stored by the constructor and read through getters; and of ThrottleType,
// the names of the states.
#include "PlayerLibraryConstants.h"
#include "PlayerLibraryGlue.h"
#include "player/script/EnumerationClasses.h"
#include "player/script/events/EventBodySupport.h"
#include "player/script/events/EventObject.h"
#include "vm/exec/CompiledBody.h"

namespace PlayerScript::PlayerLibraryAbc::Compiled {

namespace {

using namespace eventnames;

namespace ThrottleSlots = Abc::ThrottleEvent::Instance;
constexpr auto kState =
    Nerith::slotField<Nerith::String*, EventObject>(ThrottleSlots::kAnchor, ThrottleSlots::Offset::m_state);
constexpr auto kTargetFrameRate =
    Nerith::slotField<double, EventObject>(ThrottleSlots::kAnchor, ThrottleSlots::Offset::m_targetFrameRate);

}  // namespace

TaggedValue ThrottleEvent::constructor(ScriptInstance* self, Nerith::String* type, bool bubbles,
                                       bool cancelable, Nerith::String* state, double targetFrameRate,
                                       MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self, type, bubbles, cancelable);
    kState.set(self, state);
    kTargetFrameRate.set(self, targetFrameRate);
    return kUndefinedValue;
}

TaggedValue ThrottleEvent::classInitializer(ScriptInstance* self, MethodEnv* env) {
    namespace Static = Abc::ThrottleEvent::Static;
    return eventbodies::storeConstants(self, env, Nerith::slotField<Nerith::String*>(Static::kAnchor, 0),
                                       {{Static::Offset::THROTTLE, "throttle"}});
}

// return new ThrottleEvent(type, bubbles, cancelable, state, targetFrameRate);
ScriptInstance* ThrottleEvent::clone(ScriptInstance* self, MethodEnv* env) {
    return eventbodies::cloneFields(self, env, Abc::ThrottleEvent::kName, kState, kTargetFrameRate);
}

Nerith::String* ThrottleEvent::toString(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return eventbodies::formatEvent(
        frame, self, "ThrottleEvent",
        {"type", "bubbles", "cancelable", "eventPhase", "state", "targetFrameRate"});
}

FIELD_GETTER(ThrottleEvent, state, Nerith::String*, kState)

FIELD_GETTER(ThrottleEvent, targetFrameRate, double, kTargetFrameRate)

TaggedValue Script_ThrottleEvent::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return eventbodies::defineEventClass(global, Abc::ThrottleEvent::kClassId,
                                         Abc::Script_ThrottleEvent::Global::Name::ThrottleEvent, env);
}

ENUMERATION_CLASS_BODIES(ThrottleType, StringConstant, {Offset::THROTTLE, "throttle"},
                         {Offset::PAUSE, "pause"}, {Offset::RESUME, "resume"})

}  // namespace PlayerScript::PlayerLibraryAbc::Compiled
