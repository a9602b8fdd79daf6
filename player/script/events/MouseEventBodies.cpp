// The compiled bodies of MouseEvent: its constructor stores the local point
// in the engine side and the rest in private fields; the stage point
// follows the stage-coordinate rule.
#include "PlayerLibraryConstants.h"
#include "PlayerLibraryGlue.h"
#include "player/script/events/EventBodySupport.h"
#include "player/script/events/PointerEventObjects.h"
#include "vm/exec/CompiledBody.h"

namespace PlayerScript::PlayerLibraryAbc::Compiled {

namespace {

using namespace eventnames;

namespace MouseEventSlots = Abc::MouseEvent::Instance;
constexpr auto kMouseRelatedObject = Nerith::slotField<ScriptInstance*, MouseEventObject>(
    MouseEventSlots::kAnchor, MouseEventSlots::Offset::m_relatedObject);
constexpr auto kMouseCtrlKey =
    Nerith::slotField<bool, MouseEventObject>(MouseEventSlots::kAnchor, MouseEventSlots::Offset::m_ctrlKey);
constexpr auto kMouseAltKey =
    Nerith::slotField<bool, MouseEventObject>(MouseEventSlots::kAnchor, MouseEventSlots::Offset::m_altKey);
constexpr auto kMouseShiftKey =
    Nerith::slotField<bool, MouseEventObject>(MouseEventSlots::kAnchor, MouseEventSlots::Offset::m_shiftKey);
constexpr auto kButtonDown = Nerith::slotField<bool, MouseEventObject>(MouseEventSlots::kAnchor,
                                                                       MouseEventSlots::Offset::m_buttonDown);
constexpr auto kDelta = Nerith::slotField<std::int32_t, MouseEventObject>(MouseEventSlots::kAnchor,
                                                                          MouseEventSlots::Offset::m_delta);
constexpr auto kMouseCommandKey = Nerith::slotField<bool, MouseEventObject>(
    MouseEventSlots::kAnchor, MouseEventSlots::Offset::m_commandKey);
constexpr auto kMouseControlKey = Nerith::slotField<bool, MouseEventObject>(
    MouseEventSlots::kAnchor, MouseEventSlots::Offset::m_controlKey);
constexpr auto kClickCount = Nerith::slotField<std::int32_t, MouseEventObject>(
    MouseEventSlots::kAnchor, MouseEventSlots::Offset::m_clickCount);
constexpr auto kMouseIsRelatedObjectInaccessible = Nerith::slotField<bool, MouseEventObject>(
    MouseEventSlots::kAnchor, MouseEventSlots::Offset::m_isRelatedObjectInaccessible);

MouseEventObject* mouseEvent(ScriptInstance* self) {
    return static_cast<MouseEventObject*>(self);
}

}  // namespace

// ---- MouseEvent ----

TaggedValue MouseEvent::constructor(ScriptInstance* self, Nerith::String* type, bool bubbles, bool cancelable,
                                    double localX, double localY, ScriptInstance* relatedObject, bool ctrlKey,
                                    bool altKey, bool shiftKey, bool buttonDown, std::int32_t delta,
                                    bool commandKey, bool controlKey, std::int32_t clickCount,
                                    MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self, type, bubbles, cancelable);
    mouseEvent(self)->set_localX(localX);
    mouseEvent(self)->set_localY(localY);
    kMouseRelatedObject.set(self, relatedObject);
    kMouseCtrlKey.set(self, ctrlKey);
    kMouseAltKey.set(self, altKey);
    kMouseShiftKey.set(self, shiftKey);
    kButtonDown.set(self, buttonDown);
    kDelta.set(self, delta);
    kMouseCommandKey.set(self, commandKey);
    kMouseControlKey.set(self, controlKey);
    kClickCount.set(self, clickCount);
    return kUndefinedValue;
}

TaggedValue MouseEvent::classInitializer(ScriptInstance* self, MethodEnv* env) {
    namespace Static = Abc::MouseEvent::Static;
    return eventbodies::storeConstants(
        self, env, Nerith::slotField<Nerith::String*, MouseEventClass>(Static::kAnchor, 0),
        {{Static::Offset::CLICK, "click"},
         {Static::Offset::DOUBLE_CLICK, "doubleClick"},
         {Static::Offset::MOUSE_DOWN, "mouseDown"},
         {Static::Offset::MOUSE_MOVE, "mouseMove"},
         {Static::Offset::MOUSE_OUT, "mouseOut"},
         {Static::Offset::MOUSE_OVER, "mouseOver"},
         {Static::Offset::MOUSE_UP, "mouseUp"},
         {Static::Offset::RELEASE_OUTSIDE, "releaseOutside"},
         {Static::Offset::MOUSE_WHEEL, "mouseWheel"},
         {Static::Offset::ROLL_OUT, "rollOut"},
         {Static::Offset::ROLL_OVER, "rollOver"},
         {Static::Offset::MIDDLE_CLICK, "middleClick"},
         {Static::Offset::MIDDLE_MOUSE_DOWN, "middleMouseDown"},
         {Static::Offset::MIDDLE_MOUSE_UP, "middleMouseUp"},
         {Static::Offset::RIGHT_CLICK, "rightClick"},
         {Static::Offset::RIGHT_MOUSE_DOWN, "rightMouseDown"},
         {Static::Offset::RIGHT_MOUSE_UP, "rightMouseUp"},
         {Static::Offset::CONTEXT_MENU, "contextMenu"}});
}

ScriptInstance* MouseEvent::clone(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    auto* event = mouseEvent(self);
    return Nerith::scriptObjectOf(frame.construct(
        frame.getDefinition(Abc::MouseEvent::kName), event->type(), event->bubbles(), event->cancelable(),
        event->get_localX(), event->get_localY(), kMouseRelatedObject.get(self), kMouseCtrlKey.get(self),
        kMouseAltKey.get(self), kMouseShiftKey.get(self), kButtonDown.get(self), kDelta.get(self),
        kMouseCommandKey.get(self), kMouseControlKey.get(self), kClickCount.get(self)));
}

Nerith::String* MouseEvent::toString(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return formatEvent(frame, self, "MouseEvent",
                       {"type", "bubbles", "cancelable", "eventPhase", "localX", "localY", "stageX", "stageY",
                        "relatedObject", "ctrlKey", "altKey", "shiftKey", "buttonDown", "delta", "commandKey",
                        "controlKey", "clickCount"});
}

FIELD_PROPERTY(MouseEvent, relatedObject, ScriptInstance*, kMouseRelatedObject)

FIELD_PROPERTY(MouseEvent, ctrlKey, bool, kMouseCtrlKey)

FIELD_PROPERTY(MouseEvent, altKey, bool, kMouseAltKey)

FIELD_PROPERTY(MouseEvent, shiftKey, bool, kMouseShiftKey)

FIELD_PROPERTY(MouseEvent, buttonDown, bool, kButtonDown)

FIELD_PROPERTY(MouseEvent, delta, std::int32_t, kDelta)

FIELD_PROPERTY(MouseEvent, commandKey, bool, kMouseCommandKey)

FIELD_PROPERTY(MouseEvent, controlKey, bool, kMouseControlKey)

FIELD_GETTER(MouseEvent, clickCount, std::int32_t, kClickCount)

FIELD_PROPERTY(MouseEvent, isRelatedObjectInaccessible, bool, kMouseIsRelatedObjectInaccessible)

EVENT_STAGE_POINT_GETTERS(MouseEvent)

TaggedValue Script_MouseEvent::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return eventbodies::defineEventClass(global, Abc::MouseEvent::kClassId,
                                         Abc::Script_MouseEvent::Global::Name::MouseEvent, env);
}

}  // namespace PlayerScript::PlayerLibraryAbc::Compiled
