#include "game/tween/SimpleTweenSupport.h"

#include "vm/core/Toplevel.h"
#include "vm/library/collections/ArrayObject.h"
#include "vm/strings/VmString.h"

namespace Tweening::bodies {

bool isFunction(CompiledFrame& frame, TaggedValue value) {
    return Nerith::aotTypeofString(frame.rec(), value) == frame.text("function");
}

double ease(CompiledFrame& frame, ScriptInstance* tween, double time, double duration) {
    ScriptInstance* function = tween::_ease.get(tween);
    if (function == nullptr)
        Nerith::aotThrowNullReference(frame.env());
    return toNumber(frame.call(function->toValue(), kNullObjectValue, time, 0.0, 1.0, duration));
}

void writeChannels(CompiledFrame& frame, ScriptInstance* tween) {
    const double ratio = tween::ratio.get(tween);
    Nerith::Toplevel* toplevel = frame.toplevel();
    for (ScriptInstance* pt = tween::cachedPT1.get(tween); pt != nullptr; pt = channel::nextNode.get(pt)) {
        const double value = channel::start.get(pt) + ratio * channel::change.get(pt);
        toplevel->setPublicProperty(channel::target.get(pt), channel::property.get(pt), frame.value(value));
    }
}

bool onPluginEvent(CompiledFrame& frame, ScriptInstance* simpleTweenClass, const char* type,
                   ScriptInstance* tween) {
    ScriptInstance* relay = tween::onPluginEvent.get(simpleTweenClass);
    if (relay == nullptr)
        Nerith::aotThrowNullReference(frame.env());
    return truthy(frame.call(relay->toValue(), kNullObjectValue, frame.text(type), tween));
}

void rawTimeAtEnd(ScriptInstance* tween, double time, bool& force) {
    if (core::cachedDuration.get(tween) != 0)
        return;
    const double rawPrev = core::_rawPrevTime.get(tween);
    if ((time == 0 || rawPrev < 0) && rawPrev != time)
        force = true;
    core::_rawPrevTime.set(tween, time);
}

void rawTimeBeforeStart(ScriptInstance* tween, double time, bool& force, bool& complete) {
    core::active.set(tween, false);
    if (core::cachedDuration.get(tween) != 0)
        return;
    const double rawPrev = core::_rawPrevTime.get(tween);
    if (rawPrev >= 0) {
        force = true;
        complete = rawPrev > 0;
    }
    core::_rawPrevTime.set(tween, time);
}

void callOnStart(CompiledFrame& frame, ScriptInstance* tween) {
    const TaggedValue vars = core::vars.get(tween);
    const TaggedValue onStart = get(frame, vars, "onStart");
    if (truthy(onStart))
        applyCallback(frame, onStart, get(frame, vars, "onStartParams"));
}

void completeRender(CompiledFrame& frame, ScriptInstance* tween, bool suppressEvents) {
    if (core::gc.get(tween))
        return;
    if (tween::_hasPlugins.get(tween) && tween::cachedPT1.get(tween) != nullptr)
        onPluginEvent(frame, simpleTweenClass(frame), "onComplete", tween);
    frame.callMethod<TaggedValue(ScriptInstance*, bool, bool)>(Abc::TweenCore::Instance::Name::complete,
                                                               tween, true, suppressEvents);
}

void unlinkChannel(ScriptInstance* tween, ScriptInstance* pt) {
    ScriptInstance* next = channel::nextNode.get(pt);
    ScriptInstance* previous = channel::prevNode.get(pt);
    if (next != nullptr)
        channel::prevNode.set(next, previous);
    if (previous != nullptr)
        channel::nextNode.set(previous, next);
    else if (tween::cachedPT1.get(tween) == pt)
        tween::cachedPT1.set(tween, next);
}

ScriptInstance* delayedCallVars(CompiledFrame& frame, double delay, ScriptInstance* onComplete,
                                ScriptInstance* onCompleteParams, bool useFrames) {
    ScriptInstance* vars = newObject(frame);
    put(frame, vars->toValue(), "delay", frame.value(delay));
    put(frame, vars->toValue(), "onComplete", valueOf(onComplete));
    put(frame, vars->toValue(), "onCompleteParams", valueOf(onCompleteParams));
    put(frame, vars->toValue(), "immediateRender", Nerith::kFalseValue);
    put(frame, vars->toValue(), "useFrames", Nerith::booleanValue(useFrames));
    put(frame, vars->toValue(), "overwrite", Nerith::integerValue(0));
    return vars;
}

TaggedValue unwrapped(CompiledFrame& frame, TaggedValue vars) {
    return truthy(get(frame, vars, "isGSVars")) ? get(frame, vars, "vars") : vars;
}

TaggedValue fromTweenVars(CompiledFrame& frame, TaggedValue vars) {
    vars = unwrapped(frame, vars);
    put(frame, vars, "runBackwards", Nerith::kTrueValue);
    if (!has(frame, vars, "immediateRender"))
        put(frame, vars, "immediateRender", Nerith::kTrueValue);
    return vars;
}

ScriptInstance* newTween(MethodEnv* env, ScriptInstance* tweenClass, TaggedValue target, double duration,
                         TaggedValue vars) {
    CompiledFrame frame(env);
    return Nerith::scriptObjectOf(frame.construct(tweenClass->toValue(), target, duration, vars));
}

ScriptInstance* newFromTween(MethodEnv* env, ScriptInstance* tweenClass, TaggedValue target, double duration,
                             TaggedValue vars) {
    CompiledFrame frame(env);
    vars = fromTweenVars(frame, vars);
    return Nerith::scriptObjectOf(frame.construct(tweenClass->toValue(), target, duration, vars));
}

bool contains(Nerith::ArrayObject* list, ScriptInstance* object) {
    const uint32_t length = list->getLength();
    for (uint32_t i = 0; i < length; i++) {
        if (Nerith::aotStrictEquals(list->getIndexedProperty(i), object->toValue()))
            return true;
    }
    return false;
}

}  // namespace Tweening::bodies
