// The compiled bodies of StageVideoAvailabilityEvent: its availability and
// reason are stored by the constructor and read through getters.
#include "PlayerLibraryConstants.h"
#include "PlayerLibraryGlue.h"
#include "player/script/events/EventBodySupport.h"
#include "player/script/events/EventObject.h"
#include "vm/exec/CompiledBody.h"

namespace PlayerScript::PlayerLibraryAbc::Compiled {

namespace {

using namespace eventnames;

namespace StageVideoAvailabilityEventSlots = Abc::StageVideoAvailabilityEvent::Instance;
constexpr auto kAvailability =
    Nerith::slotField<Nerith::String*, EventObject>(StageVideoAvailabilityEventSlots::kAnchor, StageVideoAvailabilityEventSlots::Offset::m_availability);
constexpr auto kAvailabilityReason =
    Nerith::slotField<Nerith::String*, EventObject>(StageVideoAvailabilityEventSlots::kAnchor, StageVideoAvailabilityEventSlots::Offset::m_reason);

}  // namespace

TaggedValue StageVideoAvailabilityEvent::constructor(ScriptInstance* self, Nerith::String* type, bool bubbles,
                                                     bool cancelable, Nerith::String* availability,
                                                     Nerith::String* reason, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self, type, bubbles, cancelable);
    kAvailability.set(self, availability);
    kAvailabilityReason.set(self, reason);
    return kUndefinedValue;
}

TaggedValue StageVideoAvailabilityEvent::classInitializer(ScriptInstance* self, MethodEnv* env) {
    namespace Static = Abc::StageVideoAvailabilityEvent::Static;
    return eventbodies::storeConstants(
        self, env, Nerith::slotField<Nerith::String*>(Static::kAnchor, 0),
        {{Static::Offset::STAGE_VIDEO_AVAILABILITY, "stageVideoAvailability"}});
}

// return new StageVideoAvailabilityEvent(type, bubbles, cancelable, availability, reason);
ScriptInstance* StageVideoAvailabilityEvent::clone(ScriptInstance* self, MethodEnv* env) {
    return eventbodies::cloneFields(self, env, Abc::StageVideoAvailabilityEvent::kName, kAvailability,
                                    kAvailabilityReason);
}

Nerith::String* StageVideoAvailabilityEvent::toString(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return eventbodies::formatEvent(
        frame, self, "StageVideoAvailabilityEvent",
        {"type", "bubbles", "cancelable", "eventPhase", "availability", "reason"});
}

EVENT_FIELD_GETTER(StageVideoAvailabilityEvent, availability, Nerith::String*, kAvailability)

EVENT_FIELD_GETTER(StageVideoAvailabilityEvent, reason, Nerith::String*, kAvailabilityReason)

TaggedValue Script_StageVideoAvailabilityEvent::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return eventbodies::defineEventClass(
        global, Abc::StageVideoAvailabilityEvent::kClassId,
        Abc::Script_StageVideoAvailabilityEvent::Global::Name::StageVideoAvailabilityEvent, env);
}

}  // namespace PlayerScript::PlayerLibraryAbc::Compiled
