// The compiled bodies of the timer classes: TimerEvent, Timer (its count,
// repeat limit and events over the natives of TimerObject) and the
// package-internal SetIntervalTimer behind setInterval, setTimeout and their
// clears.
#include <cmath>

#include "PlayerLibraryConstants.h"
#include "PlayerLibraryGlue.h"
#include "player/script/ClassBodies.h"
#include "player/script/PlayerToplevel.h"
#include "player/script/events/EventBodySupport.h"
#include "player/script/system/TimerEventObject.h"
#include "player/script/system/TimerObject.h"
#include "vm/exec/CompiledBody.h"
#include "vm/library/collections/ArrayObject.h"
#include "vm/objects/BuiltinClassTable.h"
#include "vm/objects/FunctionObject.h"

namespace PlayerScript::PlayerLibraryAbc::Compiled {

namespace {

using namespace eventnames;

constexpr int32_t kErrorTimerDelayOutOfRange = 2066;

namespace TimerSlots = Abc::Timer::Instance;
constexpr auto kDelay =
    Nerith::slotField<double, TimerObject>(TimerSlots::kAnchor, TimerSlots::Offset::m_delay);
constexpr auto kRepeatCount =
    Nerith::slotField<int32_t, TimerObject>(TimerSlots::kAnchor, TimerSlots::Offset::m_repeatCount);
constexpr auto kIteration =
    Nerith::slotField<int32_t, TimerObject>(TimerSlots::kAnchor, TimerSlots::Offset::m_iteration);

namespace TimerEventStatic = Abc::TimerEvent::Static;
constexpr auto kTimerConstant = Nerith::slotField<Nerith::String*, TimerEventClass>(
    TimerEventStatic::kAnchor, TimerEventStatic::Offset::TIMER);
constexpr auto kTimerCompleteConstant = Nerith::slotField<Nerith::String*, TimerEventClass>(
    TimerEventStatic::kAnchor, TimerEventStatic::Offset::TIMER_COMPLETE);

namespace IntervalSlots = Abc::SetIntervalTimer::Instance;
constexpr auto kIntervalId =
    Nerith::slotField<uint32_t, TimerObject>(IntervalSlots::kAnchor, IntervalSlots::Offset::id);
constexpr auto kIntervalClosure =
    Nerith::slotField<ScriptInstance*, TimerObject>(IntervalSlots::kAnchor, IntervalSlots::Offset::closure);
constexpr auto kIntervalRest =
    Nerith::slotField<ScriptInstance*, TimerObject>(IntervalSlots::kAnchor, IntervalSlots::Offset::rest);
namespace IntervalStatic = Abc::SetIntervalTimer::Static;

// if (delay < 0 || !isFinite(delay)) Error.throwError(RangeError, 2066);
void checkDelay(ScriptInstance* self, double delay) {
    if (delay < 0 || !std::isfinite(delay))
        PlayerToplevel::of(self)->throwPlayerErrorOfClass(Nerith::kBuiltinClassRangeError,
                                                          kErrorTimerDelayOutOfRange);
}

bool isRunning(CompiledFrame& frame, ScriptInstance* self) {
    return Nerith::aotToBoolean(frame.getProperty(TimerSlots::Name::running, self));
}

// The members a subclass may override are called by name.
void callOwn(CompiledFrame& frame, ScriptInstance* self, uint32_t name) {
    frame.callProperty(name, self->toValue());
}

TaggedValue intervalTimerClass(CompiledFrame& frame) {
    return frame.getDefinition(Abc::SetIntervalTimer::kName);
}

// SetIntervalTimer.intervals, a TypeError 1009 when null.
Nerith::ArrayObject* intervals(CompiledFrame& frame, TaggedValue cls) {
    const TaggedValue list = frame.getProperty(IntervalStatic::Name::intervals, cls);
    if (!Nerith::isObjectValue(list))
        Nerith::aotThrowNullReference(frame.env());
    return Nerith::scriptObjectOf(list)->asArrayObject();
}

// new SetIntervalTimer(closure, delay, repeats, [rest...]).id
uint32_t startIntervalTimer(CompiledFrame& frame, ScriptInstance* closure, double delay, bool repeats,
                            TaggedValue* rest, uint32_t restCount) {
    ScriptInstance* arguments = Nerith::aotNewArrayForEnv(frame.env(), rest, restCount);
    const TaggedValue timer = frame.construct(intervalTimerClass(frame), frame.value(closure), delay, repeats,
                                              arguments->toValue());
    return kIntervalId.get(Nerith::scriptObjectOf(timer));
}

}  // namespace

// ---- TimerEvent ----

TaggedValue TimerEvent::constructor(ScriptInstance* self, Nerith::String* type, bool bubbles, bool cancelable,
                                    MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self, type, bubbles, cancelable);
    return kUndefinedValue;
}

TaggedValue TimerEvent::classInitializer(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    kTimerConstant.set(self, frame.text("timer"));
    kTimerCompleteConstant.set(self, frame.text("timerComplete"));
    return kUndefinedValue;
}

// return new TimerEvent(type, bubbles, cancelable);
ScriptInstance* TimerEvent::clone(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return eventbodies::cloneEvent(frame, self, Abc::TimerEvent::kName);
}

Nerith::String* TimerEvent::toString(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return formatEvent(frame, self, "TimerEvent", {"type", "bubbles", "cancelable", "eventPhase"});
}

TaggedValue Script_TimerEvent::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return classbodies::defineOneClass(global, Abc::TimerEvent::kClassId,
                                       Abc::Script_TimerEvent::Global::Name::TimerEvent,
                                       {Abc::Referenced::Object, Abc::Event::kName}, env);
}

// ---- Timer ----

// public function Timer(delay:Number, repeatCount:int = 0) {
//     super();
//     if (delay < 0 || !isFinite(delay)) Error.throwError(RangeError, 2066);
//     m_delay = delay; m_repeatCount = repeatCount;
// }
TaggedValue Timer::constructor(ScriptInstance* self, double delay, int32_t repeatCount, MethodEnv* env) {
    CompiledFrame frame(env);
    kDelay.set(self, std::nan(""));
    frame.constructSuper(self);
    checkDelay(self, delay);
    kDelay.set(self, delay);
    kRepeatCount.set(self, repeatCount);
    return kUndefinedValue;
}

TaggedValue Timer::classInitializer(ScriptInstance*, MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

double Timer::get_delay(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return kDelay.get(self);
}

int32_t Timer::get_repeatCount(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return kRepeatCount.get(self);
}

// m_repeatCount = value;
// if (running && m_repeatCount != 0 && m_iteration >= m_repeatCount) stop();
TaggedValue Timer::set_repeatCount(ScriptInstance* self, int32_t value, MethodEnv* env) {
    CompiledFrame frame(env);
    kRepeatCount.set(self, value);
    if (isRunning(frame, self) && value != 0 && kIteration.get(self) >= value)
        callOwn(frame, self, TimerSlots::Name::stop);
    return kUndefinedValue;
}

int32_t Timer::get_currentCount(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return kIteration.get(self);
}

// Checked as the constructor checks; a running timer starts over.
TaggedValue Timer::set_delay(ScriptInstance* self, double value, MethodEnv* env) {
    CompiledFrame frame(env);
    checkDelay(self, value);
    kDelay.set(self, value);
    if (isRunning(frame, self)) {
        callOwn(frame, self, TimerSlots::Name::stop);
        callOwn(frame, self, TimerSlots::Name::start);
    }
    return kUndefinedValue;
}

// m_iteration++; _timerDispatch();
// if (m_repeatCount != 0 && m_iteration >= m_repeatCount) {
//     stop(); dispatchEvent(new TimerEvent(TimerEvent.TIMER_COMPLETE, false, false));
// }
TaggedValue Timer::tick(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    kIteration.set(self, kIteration.get(self) + 1);
    static_cast<TimerObject*>(self)->_timerDispatch();
    const int32_t repeatCount = kRepeatCount.get(self);
    if (repeatCount != 0 && kIteration.get(self) >= repeatCount) {
        callOwn(frame, self, TimerSlots::Name::stop);
        const TaggedValue cls = frame.getDefinition(Abc::TimerEvent::kName);
        const TaggedValue type = frame.getProperty(TimerEventStatic::Name::TIMER_COMPLETE, cls);
        const TaggedValue event = frame.construct(cls, type, false, false);
        frame.callProperty(Abc::EventDispatcher::Instance::Name::dispatchEvent, self->toValue(), event);
    }
    return kUndefinedValue;
}

// if (!running) _start(m_delay, tick as Function);
TaggedValue Timer::start(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    if (isRunning(frame, self))
        return kUndefinedValue;
    const TaggedValue tick = frame.getProperty(TimerSlots::Name::tick, self);
    static_cast<TimerObject*>(self)->_start(kDelay.get(self), Nerith::scriptObjectOf(tick));
    return kUndefinedValue;
}

// if (running) stop(); m_iteration = 0;
TaggedValue Timer::reset(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    if (isRunning(frame, self))
        callOwn(frame, self, TimerSlots::Name::stop);
    kIteration.set(self, 0);
    return kUndefinedValue;
}

TaggedValue Script_Timer::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return classbodies::defineOneClass(global, Abc::Timer::kClassId, Abc::Script_Timer::Global::Name::Timer,
                                       {Abc::Referenced::Object, Abc::EventDispatcher::kName}, env);
}

// ---- SetIntervalTimer ----

// super(delay, repeats ? 0 : 1); this.closure = closure; this.rest = rest;
// addEventListener(TimerEvent.TIMER, onTimer); start();
// id = intervals.length + 1; intervals.push(this);
TaggedValue SetIntervalTimer::constructor(ScriptInstance* self, ScriptInstance* closure, double delay,
                                          bool repeats, ScriptInstance* rest, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self, delay, repeats ? 0 : 1);
    kIntervalClosure.set(self, closure);
    kIntervalRest.set(self, rest);
    const TaggedValue timerEvent = frame.getDefinition(Abc::TimerEvent::kName);
    frame.callProperty(Abc::EventDispatcher::Instance::Name::addEventListener, self->toValue(),
                       frame.getProperty(TimerEventStatic::Name::TIMER, timerEvent),
                       frame.getProperty(IntervalSlots::Name::onTimer, self));
    callOwn(frame, self, TimerSlots::Name::start);
    Nerith::ArrayObject* list = intervals(frame, intervalTimerClass(frame));
    kIntervalId.set(self, list->getLength() + 1);
    const TaggedValue entry = self->toValue();
    list->push(&entry, 1);
    return kUndefinedValue;
}

// intervals = [];
TaggedValue SetIntervalTimer::classInitializer(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.setProperty(IntervalStatic::Name::intervals, self, Nerith::aotNewArrayForEnv(env, nullptr, 0));
    return kUndefinedValue;
}

// closure.apply(null, rest);
// if (repeatCount == 1 && intervals[id - 1] == this) delete intervals[id - 1];
TaggedValue SetIntervalTimer::onTimer(ScriptInstance* self, ScriptInstance*, MethodEnv* env) {
    CompiledFrame frame(env);
    ScriptInstance* closure = kIntervalClosure.get(self);
    if (closure == nullptr)
        Nerith::aotThrowNullReference(env);
    auto* function = static_cast<Nerith::FunctionObject*>(closure);
    function->AS3_apply(Nerith::kNullObjectValue, frame.value(kIntervalRest.get(self)));

    const int32_t repeatCount = Nerith::aotToInt(frame.getProperty(TimerSlots::Name::repeatCount, self));
    if (repeatCount == 1) {
        const uint32_t index = kIntervalId.get(self) - 1;
        Nerith::ArrayObject* list = intervals(frame, intervalTimerClass(frame));
        if (Nerith::aotEquals(frame.rec(), list->getIndexedProperty(index), self->toValue()))
            list->deleteIndexedProperty(index);
    }
    return kUndefinedValue;
}

// var timer:* = intervals[id - 1];
// if (timer is SetIntervalTimer) { timer.stop(); delete intervals[id - 1]; }
TaggedValue SetIntervalTimer::static_clearInterval(ScriptInstance* self, uint32_t id, MethodEnv* env) {
    CompiledFrame frame(env);
    Nerith::ArrayObject* list = intervals(frame, self->toValue());
    const uint32_t index = id - 1;
    const TaggedValue timer = list->getIndexedProperty(index);
    if (Nerith::aotIsType(frame.rec(), timer, self->toValue())) {
        frame.callProperty(TimerSlots::Name::stop, timer);
        list->deleteIndexedProperty(index);
    }
    return kUndefinedValue;
}

uint32_t Script_SetIntervalTimer::setInterval(ScriptInstance*, ScriptInstance* closure, double delay,
                                              TaggedValue* rest, uint32_t restCount, MethodEnv* env) {
    CompiledFrame frame(env);
    return startIntervalTimer(frame, closure, delay, true, rest, restCount);
}

uint32_t Script_SetIntervalTimer::setTimeout(ScriptInstance*, ScriptInstance* closure, double delay,
                                             TaggedValue* rest, uint32_t restCount, MethodEnv* env) {
    CompiledFrame frame(env);
    return startIntervalTimer(frame, closure, delay, false, rest, restCount);
}

// SetIntervalTimer.clearInterval(id);
TaggedValue Script_SetIntervalTimer::clearInterval(ScriptInstance*, uint32_t id, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.callProperty(IntervalStatic::Name::clearInterval, intervalTimerClass(frame), id);
    return kUndefinedValue;
}

// Interchangeable with clearInterval.
TaggedValue Script_SetIntervalTimer::clearTimeout(ScriptInstance*, uint32_t id, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.callProperty(IntervalStatic::Name::clearInterval, intervalTimerClass(frame), id);
    return kUndefinedValue;
}

TaggedValue Script_SetIntervalTimer::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return classbodies::defineOneClass(
        global, Abc::SetIntervalTimer::kClassId, Abc::Script_SetIntervalTimer::Global::Name::SetIntervalTimer,
        {Abc::Referenced::Object, Abc::EventDispatcher::kName, Abc::Timer::kName}, env);
}

}  // namespace PlayerScript::PlayerLibraryAbc::Compiled
