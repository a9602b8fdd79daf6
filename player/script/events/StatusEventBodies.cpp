// The compiled bodies of the status events: StatusEvent, NetStatusEvent and
// SyncEvent. Each stores its values in private fields behind read-write
// properties.
#include "PlayerLibraryConstants.h"
#include "PlayerLibraryGlue.h"
#include "player/script/events/EventBodySupport.h"
#include "player/script/events/EventObject.h"
#include "vm/exec/CompiledBody.h"

namespace PlayerScript::PlayerLibraryAbc::Compiled {

namespace {

using namespace eventnames;

namespace StatusSlots = Abc::StatusEvent::Instance;
constexpr auto kCode =
    Nerith::slotField<Nerith::String*, EventObject>(StatusSlots::kAnchor, StatusSlots::Offset::m_code);
constexpr auto kLevel =
    Nerith::slotField<Nerith::String*, EventObject>(StatusSlots::kAnchor, StatusSlots::Offset::m_level);
namespace NetStatusSlots = Abc::NetStatusEvent::Instance;
constexpr auto kInfo =
    Nerith::slotField<TaggedValue, EventObject>(NetStatusSlots::kAnchor, NetStatusSlots::Offset::m_info);
namespace SyncSlots = Abc::SyncEvent::Instance;
constexpr auto kChangeList =
    Nerith::slotField<ScriptInstance*, EventObject>(SyncSlots::kAnchor, SyncSlots::Offset::m_changeList);

}  // namespace

// ---- StatusEvent ----

TaggedValue StatusEvent::constructor(ScriptInstance* self, Nerith::String* type, bool bubbles,
                                     bool cancelable, Nerith::String* code, Nerith::String* level,
                                     MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self, type, bubbles, cancelable);
    kCode.set(self, code);
    kLevel.set(self, level);
    return kUndefinedValue;
}

TaggedValue StatusEvent::classInitializer(ScriptInstance* self, MethodEnv* env) {
    namespace Static = Abc::StatusEvent::Static;
    return eventbodies::storeConstants(self, env, Nerith::slotField<Nerith::String*>(Static::kAnchor, 0),
                                       {{Static::Offset::STATUS, "status"}});
}

ScriptInstance* StatusEvent::clone(ScriptInstance* self, MethodEnv* env) {
    return eventbodies::cloneFields(self, env, Abc::StatusEvent::kName, kCode, kLevel);
}

Nerith::String* StatusEvent::toString(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return formatEvent(frame, self, "StatusEvent",
                       {"type", "bubbles", "cancelable", "eventPhase", "code", "level"});
}

FIELD_PROPERTY(StatusEvent, code, Nerith::String*, kCode)

FIELD_PROPERTY(StatusEvent, level, Nerith::String*, kLevel)

TaggedValue Script_StatusEvent::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return eventbodies::defineEventClass(global, Abc::StatusEvent::kClassId,
                                         Abc::Script_StatusEvent::Global::Name::StatusEvent, env);
}

// ---- NetStatusEvent ----

TaggedValue NetStatusEvent::constructor(ScriptInstance* self, Nerith::String* type, bool bubbles,
                                        bool cancelable, TaggedValue info, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self, type, bubbles, cancelable);
    kInfo.set(self, info);
    return kUndefinedValue;
}

TaggedValue NetStatusEvent::classInitializer(ScriptInstance* self, MethodEnv* env) {
    namespace Static = Abc::NetStatusEvent::Static;
    return eventbodies::storeConstants(self, env, Nerith::slotField<Nerith::String*>(Static::kAnchor, 0),
                                       {{Static::Offset::NET_STATUS, "netStatus"}});
}

ScriptInstance* NetStatusEvent::clone(ScriptInstance* self, MethodEnv* env) {
    return eventbodies::cloneFields(self, env, Abc::NetStatusEvent::kName, kInfo);
}

Nerith::String* NetStatusEvent::toString(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return formatEvent(frame, self, "NetStatusEvent",
                       {"type", "bubbles", "cancelable", "eventPhase", "info"});
}

FIELD_PROPERTY(NetStatusEvent, info, TaggedValue, kInfo)

TaggedValue Script_NetStatusEvent::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return eventbodies::defineEventClass(global, Abc::NetStatusEvent::kClassId,
                                         Abc::Script_NetStatusEvent::Global::Name::NetStatusEvent, env);
}

// ---- SyncEvent ----

TaggedValue SyncEvent::constructor(ScriptInstance* self, Nerith::String* type, bool bubbles, bool cancelable,
                                   ScriptInstance* changeList, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self, type, bubbles, cancelable);
    kChangeList.set(self, changeList);
    return kUndefinedValue;
}

TaggedValue SyncEvent::classInitializer(ScriptInstance* self, MethodEnv* env) {
    namespace Static = Abc::SyncEvent::Static;
    return eventbodies::storeConstants(self, env, Nerith::slotField<Nerith::String*>(Static::kAnchor, 0),
                                       {{Static::Offset::SYNC, "sync"}});
}

ScriptInstance* SyncEvent::clone(ScriptInstance* self, MethodEnv* env) {
    return eventbodies::cloneFields(self, env, Abc::SyncEvent::kName, kChangeList);
}

Nerith::String* SyncEvent::toString(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return formatEvent(frame, self, "SyncEvent",
                       {"type", "bubbles", "cancelable", "eventPhase", "changeList"});
}

FIELD_PROPERTY(SyncEvent, changeList, ScriptInstance*, kChangeList)

TaggedValue Script_SyncEvent::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return eventbodies::defineEventClass(global, Abc::SyncEvent::kClassId,
                                         Abc::Script_SyncEvent::Global::Name::SyncEvent, env);
}

}  // namespace PlayerScript::PlayerLibraryAbc::Compiled
