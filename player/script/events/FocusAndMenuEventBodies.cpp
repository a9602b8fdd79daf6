// The compiled bodies of ScreenMouseEvent, FocusEvent, SoftKeyboardEvent,
// SoftKeyboardTrigger and ContextMenuEvent: values stored in private
// fields behind their properties.
#include <cmath>

#include "PlayerLibraryConstants.h"
#include "PlayerLibraryGlue.h"
#include "player/script/ClassBodies.h"
#include "player/script/EnumerationClasses.h"
#include "player/script/events/EventBodySupport.h"
#include "player/script/events/EventObject.h"
#include "player/script/events/PointerEventObjects.h"
#include "vm/exec/CompiledBody.h"

namespace PlayerScript::PlayerLibraryAbc::Compiled {

namespace {

using namespace eventnames;

namespace ScreenMouseEventSlots = Abc::ScreenMouseEvent::Instance;
constexpr auto kScreenX = Nerith::slotField<double, MouseEventObject>(
    ScreenMouseEventSlots::kAnchor, ScreenMouseEventSlots::Offset::m_screenX);
constexpr auto kScreenY = Nerith::slotField<double, MouseEventObject>(
    ScreenMouseEventSlots::kAnchor, ScreenMouseEventSlots::Offset::m_screenY);
namespace FocusEventSlots = Abc::FocusEvent::Instance;
constexpr auto kFocusRelatedObject = Nerith::slotField<ScriptInstance*, EventObject>(
    FocusEventSlots::kAnchor, FocusEventSlots::Offset::m_relatedObject);
constexpr auto kFocusShiftKey =
    Nerith::slotField<bool, EventObject>(FocusEventSlots::kAnchor, FocusEventSlots::Offset::m_shiftKey);
constexpr auto kFocusKeyCode = Nerith::slotField<std::uint32_t, EventObject>(
    FocusEventSlots::kAnchor, FocusEventSlots::Offset::m_keyCode);
constexpr auto kFocusIsRelatedObjectInaccessible = Nerith::slotField<bool, EventObject>(
    FocusEventSlots::kAnchor, FocusEventSlots::Offset::m_isRelatedObjectInaccessible);
constexpr auto kFocusDirection = Nerith::slotField<Nerith::String*, EventObject>(
    FocusEventSlots::kAnchor, FocusEventSlots::Offset::m_direction);
namespace SoftKeyboardEventSlots = Abc::SoftKeyboardEvent::Instance;
constexpr auto kSoftKeyboardRelatedObject = Nerith::slotField<ScriptInstance*, EventObject>(
    SoftKeyboardEventSlots::kAnchor, SoftKeyboardEventSlots::Offset::m_relatedObject);
constexpr auto kSoftKeyboardTriggerType = Nerith::slotField<Nerith::String*, EventObject>(
    SoftKeyboardEventSlots::kAnchor, SoftKeyboardEventSlots::Offset::m_triggerType);
namespace ContextMenuEventSlots = Abc::ContextMenuEvent::Instance;
constexpr auto kMouseTarget = Nerith::slotField<ScriptInstance*, EventObject>(
    ContextMenuEventSlots::kAnchor, ContextMenuEventSlots::Offset::m_mouseTarget);
constexpr auto kContextMenuOwner = Nerith::slotField<ScriptInstance*, EventObject>(
    ContextMenuEventSlots::kAnchor, ContextMenuEventSlots::Offset::m_contextMenuOwner);
constexpr auto kIsMouseTargetInaccessible = Nerith::slotField<bool, EventObject>(
    ContextMenuEventSlots::kAnchor, ContextMenuEventSlots::Offset::m_isMouseTargetInaccessible);

}  // namespace

// ---- ScreenMouseEvent ----

TaggedValue ScreenMouseEvent::constructor(ScriptInstance* self, Nerith::String* type, bool bubbles,
                                          bool cancelable, double screenX, double screenY, bool ctrlKey,
                                          bool altKey, bool shiftKey, bool buttonDown, bool commandKey,
                                          bool controlKey, MethodEnv* env) {
    CompiledFrame frame(env);
    kScreenX.set(self, NAN);
    kScreenY.set(self, NAN);
    frame.constructSuper(self, type, bubbles, cancelable, 0.0, 0.0, static_cast<ScriptInstance*>(nullptr),
                         ctrlKey, altKey, shiftKey, buttonDown, std::int32_t(0), commandKey, controlKey,
                         std::int32_t(0));
    kScreenX.set(self, screenX);
    kScreenY.set(self, screenY);
    return kUndefinedValue;
}

// Each constant is MouseEvent's of the same name, which initializes
// MouseEvent first.
TaggedValue ScreenMouseEvent::classInitializer(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    namespace Static = Abc::ScreenMouseEvent::Static;
    namespace MouseNames = Abc::MouseEvent::Static::Name;
    const TaggedValue mouseEvent = frame.getDefinition(Abc::MouseEvent::kName);
    const struct {
        Nerith::SlotField<Nerith::String*> slot;
        std::uint32_t name;
    } constants[] = {
        {Nerith::slotField<Nerith::String*>(Static::kAnchor, Static::Offset::CLICK), MouseNames::CLICK},
        {Nerith::slotField<Nerith::String*>(Static::kAnchor, Static::Offset::MOUSE_DOWN),
         MouseNames::MOUSE_DOWN},
        {Nerith::slotField<Nerith::String*>(Static::kAnchor, Static::Offset::MOUSE_UP), MouseNames::MOUSE_UP},
        {Nerith::slotField<Nerith::String*>(Static::kAnchor, Static::Offset::RIGHT_CLICK),
         MouseNames::RIGHT_CLICK},
        {Nerith::slotField<Nerith::String*>(Static::kAnchor, Static::Offset::RIGHT_MOUSE_DOWN),
         MouseNames::RIGHT_MOUSE_DOWN},
        {Nerith::slotField<Nerith::String*>(Static::kAnchor, Static::Offset::RIGHT_MOUSE_UP),
         MouseNames::RIGHT_MOUSE_UP},
    };
    for (const auto& constant : constants)
        constant.slot.set(
            self, Nerith::aotCoerceToString(frame.rec(), frame.getProperty(constant.name, mouseEvent)));
    return kUndefinedValue;
}

ScriptInstance* ScreenMouseEvent::clone(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    namespace Name = Abc::MouseEvent::Instance::Name;
    auto* event = static_cast<EventObject*>(self);
    const auto flag = [&](std::uint32_t name) { return Nerith::aotToBoolean(frame.getProperty(name, self)); };
    return Nerith::scriptObjectOf(frame.construct(
        frame.getDefinition(Abc::ScreenMouseEvent::kName), event->type(), event->bubbles(),
        event->cancelable(), kScreenX.get(self), kScreenY.get(self), flag(Name::ctrlKey), flag(Name::altKey),
        flag(Name::shiftKey), flag(Name::buttonDown), flag(Name::commandKey), flag(Name::controlKey)));
}

Nerith::String* ScreenMouseEvent::toString(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return formatEvent(frame, self, "ScreenMouseEvent",
                       {"type", "bubbles", "cancelable", "screenX", "screenY", "ctrlKey", "altKey",
                        "shiftKey", "buttonDown", "commandKey", "controlKey"});
}

FIELD_GETTER(ScreenMouseEvent, screenX, double, kScreenX)

FIELD_GETTER(ScreenMouseEvent, screenY, double, kScreenY)

TaggedValue Script_ScreenMouseEvent::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return classbodies::defineOneClass(
        global, Abc::ScreenMouseEvent::kClassId, Abc::Script_ScreenMouseEvent::Global::Name::ScreenMouseEvent,
        {Abc::Referenced::Object, Abc::Event::kName, Abc::MouseEvent::kName}, env);
}

// ---- FocusEvent ----

TaggedValue FocusEvent::constructor(ScriptInstance* self, Nerith::String* type, bool bubbles, bool cancelable,
                                    ScriptInstance* relatedObject, bool shiftKey, std::uint32_t keyCode,
                                    Nerith::String* direction, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self, type, bubbles, cancelable);
    kFocusRelatedObject.set(self, relatedObject);
    kFocusShiftKey.set(self, shiftKey);
    kFocusKeyCode.set(self, keyCode);
    kFocusDirection.set(self, direction);
    return kUndefinedValue;
}

TaggedValue FocusEvent::classInitializer(ScriptInstance* self, MethodEnv* env) {
    namespace Static = Abc::FocusEvent::Static;
    return eventbodies::storeConstants(self, env, Nerith::slotField<Nerith::String*>(Static::kAnchor, 0),
                                       {{Static::Offset::FOCUS_IN, "focusIn"},
                                        {Static::Offset::FOCUS_OUT, "focusOut"},
                                        {Static::Offset::KEY_FOCUS_CHANGE, "keyFocusChange"},
                                        {Static::Offset::MOUSE_FOCUS_CHANGE, "mouseFocusChange"}});
}

ScriptInstance* FocusEvent::clone(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    auto* event = static_cast<EventObject*>(self);
    return Nerith::scriptObjectOf(frame.construct(frame.getDefinition(Abc::FocusEvent::kName), event->type(),
                                                  event->bubbles(), event->cancelable(),
                                                  kFocusRelatedObject.get(self), kFocusShiftKey.get(self),
                                                  kFocusKeyCode.get(self), kFocusDirection.get(self)));
}

Nerith::String* FocusEvent::toString(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return formatEvent(
        frame, self, "FocusEvent",
        {"type", "bubbles", "cancelable", "eventPhase", "relatedObject", "shiftKey", "keyCode", "direction"});
}

FIELD_PROPERTY(FocusEvent, relatedObject, ScriptInstance*, kFocusRelatedObject)

FIELD_PROPERTY(FocusEvent, shiftKey, bool, kFocusShiftKey)

FIELD_PROPERTY(FocusEvent, keyCode, std::uint32_t, kFocusKeyCode)

FIELD_PROPERTY(FocusEvent, isRelatedObjectInaccessible, bool, kFocusIsRelatedObjectInaccessible)

FIELD_PROPERTY(FocusEvent, direction, Nerith::String*, kFocusDirection)

TaggedValue Script_FocusEvent::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return eventbodies::defineEventClass(global, Abc::FocusEvent::kClassId,
                                         Abc::Script_FocusEvent::Global::Name::FocusEvent, env);
}

// ---- SoftKeyboardEvent ----

TaggedValue SoftKeyboardEvent::constructor(ScriptInstance* self, Nerith::String* type, bool bubbles,
                                           bool cancelable, ScriptInstance* relatedObject,
                                           Nerith::String* triggerType, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self, type, bubbles, cancelable);
    frame.setProperty(Abc::SoftKeyboardEvent::Instance::Name::relatedObject, self, relatedObject);
    kSoftKeyboardTriggerType.set(self, triggerType);
    return kUndefinedValue;
}

TaggedValue SoftKeyboardEvent::classInitializer(ScriptInstance* self, MethodEnv* env) {
    namespace Static = Abc::SoftKeyboardEvent::Static;
    return eventbodies::storeConstants(
        self, env, Nerith::slotField<Nerith::String*>(Static::kAnchor, 0),
        {{Static::Offset::SOFT_KEYBOARD_ACTIVATE, "softKeyboardActivate"},
         {Static::Offset::SOFT_KEYBOARD_DEACTIVATE, "softKeyboardDeactivate"},
         {Static::Offset::SOFT_KEYBOARD_ACTIVATING, "softKeyboardActivating"}});
}

ScriptInstance* SoftKeyboardEvent::clone(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    auto* event = static_cast<EventObject*>(self);
    return Nerith::scriptObjectOf(frame.construct(
        frame.getDefinition(Abc::SoftKeyboardEvent::kName), event->type(), event->bubbles(),
        event->cancelable(), kSoftKeyboardRelatedObject.get(self), kSoftKeyboardTriggerType.get(self)));
}

Nerith::String* SoftKeyboardEvent::toString(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return formatEvent(frame, self, "SoftKeyboardEvent",
                       {"type", "bubbles", "cancelable", "relatedObject", "triggerType"});
}

FIELD_PROPERTY(SoftKeyboardEvent, relatedObject, ScriptInstance*, kSoftKeyboardRelatedObject)

FIELD_GETTER(SoftKeyboardEvent, triggerType, Nerith::String*, kSoftKeyboardTriggerType)

TaggedValue Script_SoftKeyboardEvent::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return eventbodies::defineEventClass(global, Abc::SoftKeyboardEvent::kClassId,
                                         Abc::Script_SoftKeyboardEvent::Global::Name::SoftKeyboardEvent, env);
}

// ---- SoftKeyboardTrigger ----

ENUMERATION_CLASS_BODIES(SoftKeyboardTrigger, StringConstant, {Offset::CONTENT_TRIGGERED, "contentTriggered"},
                         {Offset::USER_TRIGGERED, "userTriggered"})

// ---- ContextMenuEvent ----

TaggedValue ContextMenuEvent::constructor(ScriptInstance* self, Nerith::String* type, bool bubbles,
                                          bool cancelable, ScriptInstance* mouseTarget,
                                          ScriptInstance* contextMenuOwner, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self, type, bubbles, cancelable);
    kMouseTarget.set(self, mouseTarget);
    kContextMenuOwner.set(self, contextMenuOwner);
    return kUndefinedValue;
}

TaggedValue ContextMenuEvent::classInitializer(ScriptInstance* self, MethodEnv* env) {
    namespace Static = Abc::ContextMenuEvent::Static;
    return eventbodies::storeConstants(
        self, env, Nerith::slotField<Nerith::String*>(Static::kAnchor, 0),
        {{Static::Offset::MENU_ITEM_SELECT, "menuItemSelect"}, {Static::Offset::MENU_SELECT, "menuSelect"}});
}

ScriptInstance* ContextMenuEvent::clone(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    auto* event = static_cast<EventObject*>(self);
    return Nerith::scriptObjectOf(frame.construct(frame.getDefinition(Abc::ContextMenuEvent::kName),
                                                  event->type(), event->bubbles(), event->cancelable(),
                                                  kMouseTarget.get(self), kContextMenuOwner.get(self)));
}

Nerith::String* ContextMenuEvent::toString(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return formatEvent(frame, self, "ContextMenuEvent",
                       {"type", "bubbles", "cancelable", "eventPhase", "mouseTarget", "contextMenuOwner"});
}

FIELD_PROPERTY(ContextMenuEvent, mouseTarget, ScriptInstance*, kMouseTarget)

FIELD_PROPERTY(ContextMenuEvent, contextMenuOwner, ScriptInstance*, kContextMenuOwner)

FIELD_PROPERTY(ContextMenuEvent, isMouseTargetInaccessible, bool, kIsMouseTargetInaccessible)

TaggedValue Script_ContextMenuEvent::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return eventbodies::defineEventClass(global, Abc::ContextMenuEvent::kClassId,
                                         Abc::Script_ContextMenuEvent::Global::Name::ContextMenuEvent, env);
}

}  // namespace PlayerScript::PlayerLibraryAbc::Compiled
