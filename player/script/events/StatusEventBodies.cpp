// The compiled bodies of the status events: StatusEvent, NetStatusEvent and
// SyncEvent. Each stores its values in private fields behind read-write
// properties.
#include "PlayerLibraryConstants.h"
#include "PlayerLibraryGlue.h"
#include "player/script/ClassBodies.h"
#include "player/script/events/EventBodySupport.h"
#include "player/script/events/EventObject.h"
#include "vm/exec/CompiledBody.h"

namespace PlayerScript::PlayerLibraryAbc::Compiled {

namespace {

namespace Abc = PlayerScript::PlayerLibraryAbc;
using eventbodies::formatEvent;
using eventbodies::storeConstants;
using Nerith::CompiledFrame;
using Nerith::kUndefinedValue;
using Nerith::MethodEnv;
using Nerith::ScriptInstance;
using Nerith::TaggedValue;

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

// new C(type, bubbles, cancelable, value) with the first three read
// through the getters.
ScriptInstance* cloneWith(CompiledFrame& frame, ScriptInstance* self, std::uint32_t className,
                          TaggedValue first, TaggedValue second = Nerith::kUndefinedValue,
                          bool hasSecond = false) {
    namespace Name = Abc::Event::Instance::Name;
    const TaggedValue type = frame.getProperty(Name::type, self);
    const TaggedValue bubbles = frame.getProperty(Name::bubbles, self);
    const TaggedValue cancelable = frame.getProperty(Name::cancelable, self);
    const TaggedValue cls = frame.getDefinition(className);
    return Nerith::scriptObjectOf(hasSecond ? frame.construct(cls, type, bubbles, cancelable, first, second)
                                            : frame.construct(cls, type, bubbles, cancelable, first));
}

TaggedValue defineEventSubclass(ScriptInstance* global, std::uint32_t classId, std::uint32_t bindName,
                                MethodEnv* env) {
    return classbodies::defineOneClass(global, classId, bindName,
                                       {Abc::Referenced::Object, Abc::Event::kName}, env);
}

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
    CompiledFrame frame(env);
    namespace Static = Abc::StatusEvent::Static;
    storeConstants(frame, self,
                   {{Nerith::slotField<Nerith::String*>(Static::kAnchor, Static::Offset::STATUS), "status"}});
    return kUndefinedValue;
}

ScriptInstance* StatusEvent::clone(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return cloneWith(frame, self, Abc::StatusEvent::kName, frame.value(kCode.get(self)),
                     frame.value(kLevel.get(self)), true);
}

Nerith::String* StatusEvent::toString(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return formatEvent(frame, self, "StatusEvent",
                       {"type", "bubbles", "cancelable", "eventPhase", "code", "level"});
}

Nerith::String* StatusEvent::get_code(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return kCode.get(self);
}

TaggedValue StatusEvent::set_code(ScriptInstance* self, Nerith::String* value, MethodEnv* env) {
    CompiledFrame frame(env);
    kCode.set(self, value);
    return kUndefinedValue;
}

Nerith::String* StatusEvent::get_level(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return kLevel.get(self);
}

TaggedValue StatusEvent::set_level(ScriptInstance* self, Nerith::String* value, MethodEnv* env) {
    CompiledFrame frame(env);
    kLevel.set(self, value);
    return kUndefinedValue;
}

TaggedValue Script_StatusEvent::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return defineEventSubclass(global, Abc::StatusEvent::kClassId,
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
    CompiledFrame frame(env);
    namespace Static = Abc::NetStatusEvent::Static;
    storeConstants(
        frame, self,
        {{Nerith::slotField<Nerith::String*>(Static::kAnchor, Static::Offset::NET_STATUS), "netStatus"}});
    return kUndefinedValue;
}

ScriptInstance* NetStatusEvent::clone(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return cloneWith(frame, self, Abc::NetStatusEvent::kName, kInfo.get(self));
}

Nerith::String* NetStatusEvent::toString(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return formatEvent(frame, self, "NetStatusEvent",
                       {"type", "bubbles", "cancelable", "eventPhase", "info"});
}

TaggedValue NetStatusEvent::get_info(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return kInfo.get(self);
}

TaggedValue NetStatusEvent::set_info(ScriptInstance* self, TaggedValue value, MethodEnv* env) {
    CompiledFrame frame(env);
    kInfo.set(self, value);
    return kUndefinedValue;
}

TaggedValue Script_NetStatusEvent::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return defineEventSubclass(global, Abc::NetStatusEvent::kClassId,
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
    CompiledFrame frame(env);
    namespace Static = Abc::SyncEvent::Static;
    storeConstants(frame, self,
                   {{Nerith::slotField<Nerith::String*>(Static::kAnchor, Static::Offset::SYNC), "sync"}});
    return kUndefinedValue;
}

ScriptInstance* SyncEvent::clone(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return cloneWith(frame, self, Abc::SyncEvent::kName, frame.value(kChangeList.get(self)));
}

Nerith::String* SyncEvent::toString(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return formatEvent(frame, self, "SyncEvent",
                       {"type", "bubbles", "cancelable", "eventPhase", "changeList"});
}

ScriptInstance* SyncEvent::get_changeList(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return kChangeList.get(self);
}

TaggedValue SyncEvent::set_changeList(ScriptInstance* self, ScriptInstance* value, MethodEnv* env) {
    CompiledFrame frame(env);
    kChangeList.set(self, value);
    return kUndefinedValue;
}

TaggedValue Script_SyncEvent::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return defineEventSubclass(global, Abc::SyncEvent::kClassId,
                               Abc::Script_SyncEvent::Global::Name::SyncEvent, env);
}

}  // namespace PlayerScript::PlayerLibraryAbc::Compiled
