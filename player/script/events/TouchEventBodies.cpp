// The compiled bodies of TouchEvent and TouchEventIntent. A touch event's
// local point, samples and tool-button bits live in its engine side; a
// clone carries the samples over through a byte array.
#include <cmath>

#include "PlayerLibraryConstants.h"
#include "PlayerLibraryGlue.h"
#include "player/script/EnumerationClasses.h"
#include "player/script/events/EventBodySupport.h"
#include "player/script/events/PointerEventObjects.h"
#include "vm/exec/CompiledBody.h"
#include "vm/library/data/ByteArrayClass.h"

namespace PlayerScript::PlayerLibraryAbc::Compiled {

namespace {

using namespace eventnames;

namespace TouchEventSlots = Abc::TouchEvent::Instance;
constexpr auto kTouchPointID = Nerith::slotField<std::int32_t, TouchEventObject>(
    TouchEventSlots::kAnchor, TouchEventSlots::Offset::m_touchPointID);
constexpr auto kIsPrimaryTouchPoint = Nerith::slotField<bool, TouchEventObject>(
    TouchEventSlots::kAnchor, TouchEventSlots::Offset::m_isPrimaryTouchPoint);
constexpr auto kSizeX =
    Nerith::slotField<double, TouchEventObject>(TouchEventSlots::kAnchor, TouchEventSlots::Offset::m_sizeX);
constexpr auto kSizeY =
    Nerith::slotField<double, TouchEventObject>(TouchEventSlots::kAnchor, TouchEventSlots::Offset::m_sizeY);
constexpr auto kPressure = Nerith::slotField<double, TouchEventObject>(TouchEventSlots::kAnchor,
                                                                       TouchEventSlots::Offset::m_pressure);
constexpr auto kTouchRelatedObject = Nerith::slotField<ScriptInstance*, TouchEventObject>(
    TouchEventSlots::kAnchor, TouchEventSlots::Offset::m_relatedObject);
constexpr auto kTouchCtrlKey =
    Nerith::slotField<bool, TouchEventObject>(TouchEventSlots::kAnchor, TouchEventSlots::Offset::m_ctrlKey);
constexpr auto kTouchAltKey =
    Nerith::slotField<bool, TouchEventObject>(TouchEventSlots::kAnchor, TouchEventSlots::Offset::m_altKey);
constexpr auto kTouchShiftKey =
    Nerith::slotField<bool, TouchEventObject>(TouchEventSlots::kAnchor, TouchEventSlots::Offset::m_shiftKey);
constexpr auto kTouchCommandKey = Nerith::slotField<bool, TouchEventObject>(
    TouchEventSlots::kAnchor, TouchEventSlots::Offset::m_commandKey);
constexpr auto kTouchControlKey = Nerith::slotField<bool, TouchEventObject>(
    TouchEventSlots::kAnchor, TouchEventSlots::Offset::m_controlKey);
constexpr auto kTouchIsRelatedObjectInaccessible = Nerith::slotField<bool, TouchEventObject>(
    TouchEventSlots::kAnchor, TouchEventSlots::Offset::m_isRelatedObjectInaccessible);
constexpr auto kTimestamp = Nerith::slotField<double, TouchEventObject>(TouchEventSlots::kAnchor,
                                                                        TouchEventSlots::Offset::m_timestamp);
constexpr auto kTouchIntent = Nerith::slotField<Nerith::String*, TouchEventObject>(
    TouchEventSlots::kAnchor, TouchEventSlots::Offset::m_touchIntent);
constexpr auto kIsTouchPointCanceled = Nerith::slotField<bool, TouchEventObject>(
    TouchEventSlots::kAnchor, TouchEventSlots::Offset::m_isTouchPointCanceled);

TouchEventObject* touchEvent(ScriptInstance* self) {
    return static_cast<TouchEventObject*>(self);
}

}  // namespace

// ---- TouchEvent ----

TaggedValue TouchEvent::constructor(ScriptInstance* self, Nerith::String* type, bool bubbles, bool cancelable,
                                    std::int32_t touchPointID, bool isPrimaryTouchPoint, double localX,
                                    double localY, double sizeX, double sizeY, double pressure,
                                    ScriptInstance* relatedObject, bool ctrlKey, bool altKey, bool shiftKey,
                                    bool commandKey, bool controlKey, double timestamp,
                                    Nerith::String* touchIntent, ScriptInstance* samples,
                                    bool isTouchPointCanceled, MethodEnv* env) {
    CompiledFrame frame(env);
    kSizeX.set(self, NAN);
    kSizeY.set(self, NAN);
    kPressure.set(self, NAN);
    kTimestamp.set(self, NAN);
    frame.constructSuper(self, type, bubbles, cancelable);
    kTouchPointID.set(self, touchPointID);
    kIsPrimaryTouchPoint.set(self, isPrimaryTouchPoint);
    touchEvent(self)->set_localX(localX);
    touchEvent(self)->set_localY(localY);
    kSizeX.set(self, sizeX);
    kSizeY.set(self, sizeY);
    kPressure.set(self, pressure);
    kTouchRelatedObject.set(self, relatedObject);
    kTouchCtrlKey.set(self, ctrlKey);
    kTouchAltKey.set(self, altKey);
    kTouchShiftKey.set(self, shiftKey);
    kTouchCommandKey.set(self, commandKey);
    kTouchControlKey.set(self, controlKey);
    kTimestamp.set(self, timestamp);
    kTouchIntent.set(self, touchIntent);
    kIsTouchPointCanceled.set(self, isTouchPointCanceled);
    if (samples != nullptr)
        touchEvent(self)->setSamples(samples);
    return kUndefinedValue;
}

TaggedValue TouchEvent::classInitializer(ScriptInstance* self, MethodEnv* env) {
    namespace Static = Abc::TouchEvent::Static;
    return eventbodies::storeConstants(
        self, env, Nerith::slotField<Nerith::String*, TouchEventClass>(Static::kAnchor, 0),
        {{Static::Offset::TOUCH_BEGIN, "touchBegin"},
         {Static::Offset::TOUCH_END, "touchEnd"},
         {Static::Offset::TOUCH_MOVE, "touchMove"},
         {Static::Offset::TOUCH_OVER, "touchOver"},
         {Static::Offset::TOUCH_OUT, "touchOut"},
         {Static::Offset::TOUCH_ROLL_OVER, "touchRollOver"},
         {Static::Offset::TOUCH_ROLL_OUT, "touchRollOut"},
         {Static::Offset::TOUCH_TAP, "touchTap"},
         {Static::Offset::PROXIMITY_BEGIN, "proximityBegin"},
         {Static::Offset::PROXIMITY_END, "proximityEnd"},
         {Static::Offset::PROXIMITY_MOVE, "proximityMove"},
         {Static::Offset::PROXIMITY_OUT, "proximityOut"},
         {Static::Offset::PROXIMITY_OVER, "proximityOver"},
         {Static::Offset::PROXIMITY_ROLL_OUT, "proximityRollOut"},
         {Static::Offset::PROXIMITY_ROLL_OVER, "proximityRollOver"}});
}

ScriptInstance* TouchEvent::clone(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    auto* event = touchEvent(self);
    ScriptInstance* samples =
        Nerith::scriptObjectOf(frame.construct(frame.getDefinition(Abc::Referenced::ByteArray)));
    event->privateGetSamples(samples);
    // The copy reads its samples from the array's position: from the start.
    static_cast<Nerith::ByteArrayObject*>(samples)->store().setPosition(0);
    return Nerith::scriptObjectOf(frame.construct(
        frame.getDefinition(Abc::TouchEvent::kName), event->type(), event->bubbles(), event->cancelable(),
        kTouchPointID.get(self), kIsPrimaryTouchPoint.get(self), event->get_localX(), event->get_localY(),
        kSizeX.get(self), kSizeY.get(self), kPressure.get(self), kTouchRelatedObject.get(self),
        kTouchCtrlKey.get(self), kTouchAltKey.get(self), kTouchShiftKey.get(self), kTouchCommandKey.get(self),
        kTouchControlKey.get(self), kTimestamp.get(self), kTouchIntent.get(self), samples,
        kIsTouchPointCanceled.get(self)));
}

Nerith::String* TouchEvent::toString(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return formatEvent(frame, self, "TouchEvent", {"type",         "bubbles",
                                                   "cancelable",   "eventPhase",
                                                   "touchPointID", "isPrimaryTouchPoint",
                                                   "localX",       "localY",
                                                   "stageX",       "stageY",
                                                   "sizeX",        "sizeY",
                                                   "pressure",     "relatedObject",
                                                   "ctrlKey",      "altKey",
                                                   "shiftKey",     "commandKey",
                                                   "controlKey",   "timestamp",
                                                   "touchIntent",  "isTouchPointCanceled"});
}

FIELD_PROPERTY(TouchEvent, touchPointID, std::int32_t, kTouchPointID)

FIELD_PROPERTY(TouchEvent, isPrimaryTouchPoint, bool, kIsPrimaryTouchPoint)

FIELD_PROPERTY(TouchEvent, sizeX, double, kSizeX)

FIELD_PROPERTY(TouchEvent, sizeY, double, kSizeY)

FIELD_PROPERTY(TouchEvent, pressure, double, kPressure)

FIELD_PROPERTY(TouchEvent, relatedObject, ScriptInstance*, kTouchRelatedObject)

FIELD_PROPERTY(TouchEvent, ctrlKey, bool, kTouchCtrlKey)

FIELD_PROPERTY(TouchEvent, altKey, bool, kTouchAltKey)

FIELD_PROPERTY(TouchEvent, shiftKey, bool, kTouchShiftKey)

FIELD_PROPERTY(TouchEvent, commandKey, bool, kTouchCommandKey)

FIELD_PROPERTY(TouchEvent, controlKey, bool, kTouchControlKey)

FIELD_PROPERTY(TouchEvent, isRelatedObjectInaccessible, bool, kTouchIsRelatedObjectInaccessible)

FIELD_PROPERTY(TouchEvent, timestamp, double, kTimestamp)

FIELD_PROPERTY(TouchEvent, touchIntent, Nerith::String*, kTouchIntent)

FIELD_PROPERTY(TouchEvent, isTouchPointCanceled, bool, kIsTouchPointCanceled)

EVENT_STAGE_POINT_GETTERS(TouchEvent)

TaggedValue Script_TouchEvent::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return eventbodies::defineEventClass(global, Abc::TouchEvent::kClassId,
                                         Abc::Script_TouchEvent::Global::Name::TouchEvent, env);
}

// ---- TouchEventIntent ----

ENUMERATION_CLASS_BODIES(TouchEventIntent, StringConstant, {Offset::UNKNOWN, "unknown"}, {Offset::PEN, "pen"},
                         {Offset::ERASER, "eraser"})

}  // namespace PlayerScript::PlayerLibraryAbc::Compiled
