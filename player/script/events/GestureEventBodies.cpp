// The compiled bodies of GestureEvent, TransformGestureEvent,
// PressAndTapGestureEvent and GesturePhase. Unlike the pointer events the
// gesture events' local point defaults to 0; the press-and-tap event's tap
// point has a stage point of its own.
#include <cmath>

#include "PlayerLibraryConstants.h"
#include "PlayerLibraryGlue.h"
#include "player/script/ClassBodies.h"
#include "player/script/EnumerationClasses.h"
#include "player/script/events/EventBodySupport.h"
#include "player/script/events/GestureEventObjects.h"
#include "vm/exec/CompiledBody.h"

namespace PlayerScript::PlayerLibraryAbc::Compiled {

namespace {

using namespace eventnames;

namespace GestureEventSlots = Abc::GestureEvent::Instance;
constexpr auto kPhase = Nerith::slotField<Nerith::String*, GestureEventObject>(
    GestureEventSlots::kAnchor, GestureEventSlots::Offset::m_phase);
constexpr auto kGestureCtrlKey = Nerith::slotField<bool, GestureEventObject>(
    GestureEventSlots::kAnchor, GestureEventSlots::Offset::m_ctrlKey);
constexpr auto kGestureAltKey = Nerith::slotField<bool, GestureEventObject>(
    GestureEventSlots::kAnchor, GestureEventSlots::Offset::m_altKey);
constexpr auto kGestureShiftKey = Nerith::slotField<bool, GestureEventObject>(
    GestureEventSlots::kAnchor, GestureEventSlots::Offset::m_shiftKey);
constexpr auto kGestureCommandKey = Nerith::slotField<bool, GestureEventObject>(
    GestureEventSlots::kAnchor, GestureEventSlots::Offset::m_commandKey);
constexpr auto kGestureControlKey = Nerith::slotField<bool, GestureEventObject>(
    GestureEventSlots::kAnchor, GestureEventSlots::Offset::m_controlKey);
namespace TransformGestureEventSlots = Abc::TransformGestureEvent::Instance;
constexpr auto kScaleX = Nerith::slotField<double, GestureEventObject>(
    TransformGestureEventSlots::kAnchor, TransformGestureEventSlots::Offset::m_scaleX);
constexpr auto kScaleY = Nerith::slotField<double, GestureEventObject>(
    TransformGestureEventSlots::kAnchor, TransformGestureEventSlots::Offset::m_scaleY);
constexpr auto kRotation = Nerith::slotField<double, GestureEventObject>(
    TransformGestureEventSlots::kAnchor, TransformGestureEventSlots::Offset::m_rotation);
constexpr auto kOffsetX = Nerith::slotField<double, GestureEventObject>(
    TransformGestureEventSlots::kAnchor, TransformGestureEventSlots::Offset::m_offsetX);
constexpr auto kOffsetY = Nerith::slotField<double, GestureEventObject>(
    TransformGestureEventSlots::kAnchor, TransformGestureEventSlots::Offset::m_offsetY);

GestureEventObject* gestureEvent(ScriptInstance* self) {
    return static_cast<GestureEventObject*>(self);
}

PressAndTapGestureEventObject* pressAndTapEvent(ScriptInstance* self) {
    return static_cast<PressAndTapGestureEventObject*>(self);
}

// The five key flags, in constructor order.
struct GestureKeys {
    bool ctrlKey;
    bool altKey;
    bool shiftKey;
    bool commandKey;
    bool controlKey;
};

GestureKeys keysOf(ScriptInstance* self) {
    return {kGestureCtrlKey.get(self), kGestureAltKey.get(self), kGestureShiftKey.get(self),
            kGestureCommandKey.get(self), kGestureControlKey.get(self)};
}

}  // namespace

// ---- GestureEvent ----

TaggedValue GestureEvent::constructor(ScriptInstance* self, Nerith::String* type, bool bubbles,
                                      bool cancelable, Nerith::String* phase, double localX, double localY,
                                      bool ctrlKey, bool altKey, bool shiftKey, bool commandKey,
                                      bool controlKey, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self, type, bubbles, cancelable);
    kPhase.set(self, phase);
    gestureEvent(self)->set_localX(localX);
    gestureEvent(self)->set_localY(localY);
    kGestureCtrlKey.set(self, ctrlKey);
    kGestureAltKey.set(self, altKey);
    kGestureShiftKey.set(self, shiftKey);
    kGestureCommandKey.set(self, commandKey);
    kGestureControlKey.set(self, controlKey);
    return kUndefinedValue;
}

TaggedValue GestureEvent::classInitializer(ScriptInstance* self, MethodEnv* env) {
    namespace Static = Abc::GestureEvent::Static;
    return eventbodies::storeConstants(
        self, env, Nerith::slotField<Nerith::String*, GestureEventClass>(Static::kAnchor, 0),
        {{Static::Offset::GESTURE_TWO_FINGER_TAP, "gestureTwoFingerTap"}});
}

ScriptInstance* GestureEvent::clone(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    auto* event = gestureEvent(self);
    const GestureKeys keys = keysOf(self);
    return Nerith::scriptObjectOf(
        frame.construct(frame.getDefinition(Abc::GestureEvent::kName), event->type(), event->bubbles(),
                        event->cancelable(), kPhase.get(self), event->get_localX(), event->get_localY(),
                        keys.ctrlKey, keys.altKey, keys.shiftKey, keys.commandKey, keys.controlKey));
}

Nerith::String* GestureEvent::toString(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return formatEvent(frame, self, "GestureEvent",
                       {"type", "bubbles", "cancelable", "phase", "localX", "localY", "stageX", "stageY",
                        "ctrlKey", "altKey", "shiftKey", "commandKey", "controlKey"});
}

FIELD_PROPERTY(GestureEvent, phase, Nerith::String*, kPhase)

FIELD_PROPERTY(GestureEvent, ctrlKey, bool, kGestureCtrlKey)

FIELD_PROPERTY(GestureEvent, altKey, bool, kGestureAltKey)

FIELD_PROPERTY(GestureEvent, shiftKey, bool, kGestureShiftKey)

FIELD_PROPERTY(GestureEvent, commandKey, bool, kGestureCommandKey)

FIELD_PROPERTY(GestureEvent, controlKey, bool, kGestureControlKey)

EVENT_STAGE_POINT_GETTERS(GestureEvent)

TaggedValue Script_GestureEvent::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return eventbodies::defineEventClass(global, Abc::GestureEvent::kClassId,
                                         Abc::Script_GestureEvent::Global::Name::GestureEvent, env);
}

// ---- TransformGestureEvent ----

TaggedValue TransformGestureEvent::constructor(ScriptInstance* self, Nerith::String* type, bool bubbles,
                                               bool cancelable, Nerith::String* phase, double localX,
                                               double localY, double scaleX, double scaleY, double rotation,
                                               double offsetX, double offsetY, bool ctrlKey, bool altKey,
                                               bool shiftKey, bool commandKey, bool controlKey,
                                               MethodEnv* env) {
    CompiledFrame frame(env);
    for (const auto& field : {kScaleX, kScaleY, kRotation, kOffsetX, kOffsetY})
        field.set(self, NAN);
    frame.constructSuper(self, type, bubbles, cancelable, phase, localX, localY, ctrlKey, altKey, shiftKey,
                         commandKey, controlKey);
    kScaleX.set(self, scaleX);
    kScaleY.set(self, scaleY);
    kRotation.set(self, rotation);
    kOffsetX.set(self, offsetX);
    kOffsetY.set(self, offsetY);
    return kUndefinedValue;
}

TaggedValue TransformGestureEvent::classInitializer(ScriptInstance* self, MethodEnv* env) {
    namespace Static = Abc::TransformGestureEvent::Static;
    return eventbodies::storeConstants(self, env, Nerith::slotField<Nerith::String*>(Static::kAnchor, 0),
                                       {{Static::Offset::GESTURE_ZOOM, "gestureZoom"},
                                        {Static::Offset::GESTURE_PAN, "gesturePan"},
                                        {Static::Offset::GESTURE_ROTATE, "gestureRotate"},
                                        {Static::Offset::GESTURE_SWIPE, "gestureSwipe"}});
}

ScriptInstance* TransformGestureEvent::clone(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    auto* event = gestureEvent(self);
    const GestureKeys keys = keysOf(self);
    return Nerith::scriptObjectOf(frame.construct(
        frame.getDefinition(Abc::TransformGestureEvent::kName), event->type(), event->bubbles(),
        event->cancelable(), kPhase.get(self), event->get_localX(), event->get_localY(), kScaleX.get(self),
        kScaleY.get(self), kRotation.get(self), kOffsetX.get(self), kOffsetY.get(self), keys.ctrlKey,
        keys.altKey, keys.shiftKey, keys.commandKey, keys.controlKey));
}

Nerith::String* TransformGestureEvent::toString(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return formatEvent(
        frame, self, "TransformGestureEvent",
        {"type", "bubbles", "cancelable", "phase", "localX", "localY", "stageX", "stageY", "scaleX", "scaleY",
         "rotation", "offsetX", "offsetY", "ctrlKey", "altKey", "shiftKey", "commandKey", "controlKey"});
}

FIELD_PROPERTY(TransformGestureEvent, scaleX, double, kScaleX)

FIELD_PROPERTY(TransformGestureEvent, scaleY, double, kScaleY)

FIELD_PROPERTY(TransformGestureEvent, rotation, double, kRotation)

FIELD_PROPERTY(TransformGestureEvent, offsetX, double, kOffsetX)

FIELD_PROPERTY(TransformGestureEvent, offsetY, double, kOffsetY)

TaggedValue Script_TransformGestureEvent::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return classbodies::defineOneClass(global, Abc::TransformGestureEvent::kClassId,
                                       Abc::Script_TransformGestureEvent::Global::Name::TransformGestureEvent,
                                       {Abc::Referenced::Object, Abc::Event::kName, Abc::GestureEvent::kName},
                                       env);
}

// ---- PressAndTapGestureEvent ----

TaggedValue PressAndTapGestureEvent::constructor(ScriptInstance* self, Nerith::String* type, bool bubbles,
                                                 bool cancelable, Nerith::String* phase, double localX,
                                                 double localY, double tapLocalX, double tapLocalY,
                                                 bool ctrlKey, bool altKey, bool shiftKey, bool commandKey,
                                                 bool controlKey, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self, type, bubbles, cancelable, phase, localX, localY, ctrlKey, altKey, shiftKey,
                         commandKey, controlKey);
    pressAndTapEvent(self)->set_tapLocalX(tapLocalX);
    pressAndTapEvent(self)->set_tapLocalY(tapLocalY);
    return kUndefinedValue;
}

TaggedValue PressAndTapGestureEvent::classInitializer(ScriptInstance* self, MethodEnv* env) {
    namespace Static = Abc::PressAndTapGestureEvent::Static;
    return eventbodies::storeConstants(
        self, env, Nerith::slotField<Nerith::String*, PressAndTapGestureEventClass>(Static::kAnchor, 0),
        {{Static::Offset::GESTURE_PRESS_AND_TAP, "gesturePressAndTap"}});
}

ScriptInstance* PressAndTapGestureEvent::clone(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    auto* event = pressAndTapEvent(self);
    const GestureKeys keys = keysOf(self);
    return Nerith::scriptObjectOf(
        frame.construct(frame.getDefinition(Abc::PressAndTapGestureEvent::kName), event->type(),
                        event->bubbles(), event->cancelable(), kPhase.get(self), event->get_localX(),
                        event->get_localY(), event->get_tapLocalX(), event->get_tapLocalY(), keys.ctrlKey,
                        keys.altKey, keys.shiftKey, keys.commandKey, keys.controlKey));
}

Nerith::String* PressAndTapGestureEvent::toString(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return formatEvent(frame, self, "PressAndTapGestureEvent",
                       {"type", "bubbles", "cancelable", "phase", "localX", "localY", "tapLocalX",
                        "tapLocalY", "ctrlKey", "altKey", "shiftKey", "commandKey", "controlKey"});
}

double PressAndTapGestureEvent::get_tapStageX(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    auto* event = pressAndTapEvent(self);
    return event->tapStageX();
}

double PressAndTapGestureEvent::get_tapStageY(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    auto* event = pressAndTapEvent(self);
    return event->tapStageY();
}

TaggedValue Script_PressAndTapGestureEvent::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return classbodies::defineOneClass(
        global, Abc::PressAndTapGestureEvent::kClassId,
        Abc::Script_PressAndTapGestureEvent::Global::Name::PressAndTapGestureEvent,
        {Abc::Referenced::Object, Abc::Event::kName, Abc::GestureEvent::kName}, env);
}

// ---- GesturePhase ----

ENUMERATION_CLASS_BODIES(GesturePhase, StringConstant, {Offset::BEGIN, "begin"}, {Offset::UPDATE, "update"},
                         {Offset::END, "end"}, {Offset::ALL, "all"})

}  // namespace PlayerScript::PlayerLibraryAbc::Compiled
