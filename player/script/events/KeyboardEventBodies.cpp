// The compiled bodies of KeyboardEvent. Its constructor assigns every value
// through the property's setter, the engine's natives included.
#include "PlayerLibraryConstants.h"
#include "PlayerLibraryGlue.h"
#include "player/script/events/EventBodySupport.h"
#include "player/script/events/KeyboardEventObject.h"
#include "vm/exec/CompiledBody.h"

namespace PlayerScript::PlayerLibraryAbc::Compiled {

namespace {

using namespace eventnames;

namespace KeyboardEventSlots = Abc::KeyboardEvent::Instance;
constexpr auto kKeyCode = Nerith::slotField<std::uint32_t, KeyboardEventObject>(
    KeyboardEventSlots::kAnchor, KeyboardEventSlots::Offset::m_keyCode);
constexpr auto kKeyLocation = Nerith::slotField<std::uint32_t, KeyboardEventObject>(
    KeyboardEventSlots::kAnchor, KeyboardEventSlots::Offset::m_keyLocation);
constexpr auto kKeyboardControlKey = Nerith::slotField<bool, KeyboardEventObject>(
    KeyboardEventSlots::kAnchor, KeyboardEventSlots::Offset::m_controlKey);

}  // namespace

TaggedValue KeyboardEvent::constructor(ScriptInstance* self, Nerith::String* type, bool bubbles,
                                       bool cancelable, std::uint32_t charCode, std::uint32_t keyCode,
                                       std::uint32_t keyLocation, bool ctrlKey, bool altKey, bool shiftKey,
                                       bool controlKey, bool commandKey, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self, type, bubbles, cancelable);
    namespace Name = Abc::KeyboardEvent::Instance::Name;
    frame.setProperty(Name::charCode, self, charCode);
    frame.setProperty(Name::keyCode, self, keyCode);
    frame.setProperty(Name::keyLocation, self, keyLocation);
    frame.setProperty(Name::ctrlKey, self, ctrlKey);
    frame.setProperty(Name::altKey, self, altKey);
    frame.setProperty(Name::shiftKey, self, shiftKey);
    frame.setProperty(Name::controlKey, self, controlKey);
    frame.setProperty(Name::commandKey, self, commandKey);
    return kUndefinedValue;
}

TaggedValue KeyboardEvent::classInitializer(ScriptInstance* self, MethodEnv* env) {
    namespace Static = Abc::KeyboardEvent::Static;
    return eventbodies::storeConstants(
        self, env, Nerith::slotField<Nerith::String*, KeyboardEventClass>(Static::kAnchor, 0),
        {{Static::Offset::KEY_DOWN, "keyDown"}, {Static::Offset::KEY_UP, "keyUp"}});
}

ScriptInstance* KeyboardEvent::clone(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    auto* event = static_cast<KeyboardEventObject*>(self);
    return Nerith::scriptObjectOf(frame.construct(
        frame.getDefinition(Abc::KeyboardEvent::kName), event->type(), event->bubbles(), event->cancelable(),
        event->get_charCode(), kKeyCode.get(self), kKeyLocation.get(self), event->get_ctrlKey(),
        event->get_altKey(), event->get_shiftKey(), kKeyboardControlKey.get(self), event->get_commandKey()));
}

Nerith::String* KeyboardEvent::toString(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return formatEvent(frame, self, "KeyboardEvent",
                       {"type", "bubbles", "cancelable", "eventPhase", "charCode", "keyCode", "keyLocation",
                        "ctrlKey", "altKey", "shiftKey", "controlKey", "commandKey"});
}

FIELD_PROPERTY(KeyboardEvent, keyCode, std::uint32_t, kKeyCode)

FIELD_PROPERTY(KeyboardEvent, keyLocation, std::uint32_t, kKeyLocation)

FIELD_PROPERTY(KeyboardEvent, controlKey, bool, kKeyboardControlKey)

TaggedValue Script_KeyboardEvent::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return eventbodies::defineEventClass(global, Abc::KeyboardEvent::kClassId,
                                         Abc::Script_KeyboardEvent::Global::Name::KeyboardEvent, env);
}

}  // namespace PlayerScript::PlayerLibraryAbc::Compiled
