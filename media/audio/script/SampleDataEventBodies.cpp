// The compiled bodies of SampleDataEvent: a position and the Sound's
// sample ByteArray, stored as given behind read-write properties.
#include "PlayerLibraryConstants.h"
#include "PlayerLibraryGlue.h"
#include "player/script/events/EventBodySupport.h"
#include "player/script/events/EventObject.h"
#include "vm/exec/CompiledBody.h"

namespace PlayerScript::PlayerLibraryAbc::Compiled {

namespace {

using namespace eventnames;

namespace SampleSlots = Abc::SampleDataEvent::Instance;
constexpr auto kPosition =
    Nerith::slotField<double, EventObject>(SampleSlots::kAnchor, SampleSlots::Offset::m_position);
constexpr auto kData =
    Nerith::slotField<ScriptInstance*, EventObject>(SampleSlots::kAnchor, SampleSlots::Offset::m_data);

}  // namespace

TaggedValue SampleDataEvent::constructor(ScriptInstance* self, Nerith::String* type, bool bubbles,
                                         bool cancelable, double theposition, ScriptInstance* thedata,
                                         MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self, type, bubbles, cancelable);
    kPosition.set(self, theposition);
    kData.set(self, thedata);
    return kUndefinedValue;
}

TaggedValue SampleDataEvent::classInitializer(ScriptInstance* self, MethodEnv* env) {
    namespace Static = Abc::SampleDataEvent::Static;
    return eventbodies::storeConstants(self, env, Nerith::slotField<Nerith::String*>(Static::kAnchor, 0),
                                       {{Static::Offset::SAMPLE_DATA, "sampleData"}});
}

// The clone shares the ByteArray.
ScriptInstance* SampleDataEvent::clone(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    namespace Name = SampleSlots::Name;
    return eventbodies::cloneEvent(
        frame, self, Abc::SampleDataEvent::kName,
        {frame.getProperty(Name::position, self), frame.getProperty(Name::data, self)});
}

Nerith::String* SampleDataEvent::toString(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return eventbodies::formatEvent(frame, self, "SampleDataEvent",
                                    {"type", "bubbles", "cancelable", "eventPhase", "position", "data"});
}

FIELD_PROPERTY(SampleDataEvent, position, double, kPosition)

FIELD_PROPERTY(SampleDataEvent, data, ScriptInstance*, kData)

TaggedValue Script_SampleDataEvent::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return eventbodies::defineEventClass(global, Abc::SampleDataEvent::kClassId,
                                         Abc::Script_SampleDataEvent::Global::Name::SampleDataEvent, env);
}

}  // namespace PlayerScript::PlayerLibraryAbc::Compiled
