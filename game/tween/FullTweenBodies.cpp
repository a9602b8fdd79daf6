// The compiled bodies of FullTween's instances: repeats and yoyo playback,
// start values, tween events, the time scale, progress and re-aiming.
#include <cmath>

#include "TweenLibraryGlue.h"
#include "game/tween/SimpleTweenSupport.h"
#include "game/tween/TweenCalls.h"
#include "vm/numbers/MathUtils.h"

namespace Tweening::TweenLibraryAbc::Compiled {

namespace {

using namespace Tweening::bodies;
namespace FullNames = Abc::FullTween::Instance::Name;

constexpr double kEndlessDuration = 999999999999;

// Dispatches a new TweenEvent of the type through the dispatcher.
void dispatch(CompiledFrame& frame, ScriptInstance* self, const char* type) {
    ScriptInstance* dispatcher = full::_dispatcher.get(self);
    const TaggedValue event = frame.construct(frame.getDefinition(Abc::TweenEvent::kName), frame.text(type));
    frame.call(get(frame, dispatcher->toValue(), "dispatchEvent"), dispatcher->toValue(), event);
}

void dispatchIfListened(CompiledFrame& frame, ScriptInstance* self, const char* type) {
    if (full::_dispatcher.get(self) != nullptr)
        dispatch(frame, self, type);
}

void initDispatcherOf(CompiledFrame& frame, ScriptInstance* self) {
    frame.callMethod<TaggedValue(ScriptInstance*)>(FullNames::initDispatcher, self);
}

bool anyListenerKey(CompiledFrame& frame, TaggedValue vars, std::initializer_list<const char*> keys) {
    for (const char* key : keys) {
        if (truthy(get(frame, vars, key)))
            return true;
    }
    return false;
}

// The fast eases of fastEaseLookup: powers by repeated multiplication.
double fastEase(int32_t type, int32_t power, double v) {
    if (type == 2) {
        double r = 1 - v;
        for (int32_t i = 0; i < power; i++)
            r *= 1 - v;
        return 1 - r;
    }
    if (type == 1) {
        double r = v;
        for (int32_t i = 0; i < power; i++)
            r *= v;
        return r;
    }
    if (v < 0.5) {
        double r = v * 2;
        for (int32_t i = 0; i < power; i++)
            r *= v * 2;
        return r * 0.5;
    }
    double r = (1 - v) * 2;
    for (int32_t i = 0; i < power; i++)
        r *= (1 - v) * 2;
    return 1 - 0.5 * r;
}

}  // namespace

TaggedValue FullTween::constructor(ScriptInstance* self, TaggedValue target, double duration,
                                   TaggedValue vars, MethodEnv* env) {
    CompiledFrame frame(env);
    full::_repeatDelay.set(self, 0);
    frame.constructSuper(self, target, duration, vars);
    vars = core::vars.get(self);
    full::yoyo.set(self, truthy(get(frame, vars, "yoyo")));
    full::_repeat.set(self, int32_t(Nerith::aotToUint(get(frame, vars, "repeat"))));
    const TaggedValue repeatDelay = get(frame, vars, "repeatDelay");
    full::_repeatDelay.set(self, truthy(repeatDelay) ? toNumber(repeatDelay) : 0);
    core::cacheIsDirty.set(self, true);
    if (anyListenerKey(frame, vars,
                       {"onCompleteListener", "onInitListener", "onUpdateListener", "onStartListener",
                        "onRepeatListener", "onReverseCompleteListener"})) {
        initDispatcherOf(frame, self);
        if (duration == 0 && core::_delay.get(self) == 0) {
            dispatch(frame, self, "change");
            dispatch(frame, self, "complete");
        }
    }
    const TaggedValue timeScale = get(frame, vars, "timeScale");
    if (truthy(timeScale) && !isOfClass(frame, target, Abc::TweenCore::kName))
        core::cachedTimeScale.set(self, toNumber(timeScale));
    return kUndefinedValue;
}

TaggedValue FullTween::init(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    const TaggedValue vars = core::vars.get(self);
    const TaggedValue startAt = get(frame, vars, "startAt");
    if (truthy(startAt)) {
        put(frame, startAt, "overwrite", Nerith::integerValue(0));
        put(frame, startAt, "immediateRender", Nerith::kTrueValue);
        frame.construct(frame.getDefinition(Abc::FullTween::kName), tween::target.get(self), 0.0, startAt);
    }
    dispatchIfListened(frame, self, "init");
    frame.callSuperMethod<TaggedValue(ScriptInstance*)>(Abc::SimpleTween::Instance::Name::init, self);
    ScriptInstance* lookup = tween::fastEaseLookup.get(simpleTweenClass(frame));
    const TaggedValue ease = valueOf(tween::_ease.get(self));
    if (lookup != nullptr && hasKey(lookup, ease)) {
        const TaggedValue entry = getKey(frame, lookup->toValue(), ease);
        full::_easeType.set(self, Nerith::aotToInt(frame.getIndex(entry, 0)));
        full::_easePower.set(self, Nerith::aotToInt(frame.getIndex(entry, 1)));
    }
    return kUndefinedValue;
}

TaggedValue FullTween::invalidate(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    const TaggedValue vars = core::vars.get(self);
    full::yoyo.set(self, Nerith::aotEquals(frame.rec(), get(frame, vars, "yoyo"), Nerith::kTrueValue));
    const TaggedValue repeat = get(frame, vars, "repeat");
    full::_repeat.set(self, truthy(repeat) ? toInt(toNumber(repeat)) : 0);
    const TaggedValue repeatDelay = get(frame, vars, "repeatDelay");
    full::_repeatDelay.set(self, truthy(repeatDelay) ? toNumber(repeatDelay) : 0);
    full::_hasUpdateListener.set(self, false);
    if (!Nerith::isNullOrUndefined(get(frame, vars, "onCompleteListener")) ||
        !Nerith::isNullOrUndefined(get(frame, vars, "onUpdateListener")) ||
        !Nerith::isNullOrUndefined(get(frame, vars, "onStartListener")))
        initDispatcherOf(frame, self);
    calls::setDirtyCache(frame, self, true);
    frame.callSuperMethod<TaggedValue(ScriptInstance*)>(Abc::SimpleTween::Instance::Name::invalidate, self);
    return kUndefinedValue;
}

TaggedValue FullTween::updateTo(ScriptInstance* self, TaggedValue vars, bool resetDuration, MethodEnv* env) {
    CompiledFrame frame(env);
    const double ratio = tween::ratio.get(self);
    ScriptInstance* parent = core::timeline.get(self);
    if (resetDuration && parent != nullptr &&
        core::cachedStartTime.get(self) < core::cachedTime.get(parent)) {
        core::cachedStartTime.set(self, core::cachedTime.get(parent));
        calls::setDirtyCache(frame, self, false);
        if (core::gc.get(self))
            calls::setEnabled(frame, self, true, false);
        else
            calls::insert(frame, parent, self,
                          frame.value(core::cachedStartTime.get(self) - core::_delay.get(self)));
    }
    const TaggedValue own = core::vars.get(self);
    frame.forEachName(vars, [&](TaggedValue key) {
        String* p = stringOf(frame, key);
        put(frame, own, p, get(frame, vars, p));
    });
    if (!core::initted.get(self))
        return kUndefinedValue;
    if (resetDuration) {
        core::initted.set(self, false);
        return kUndefinedValue;
    }
    if (tween::_notifyPluginsOfEnabled.get(self) && tween::cachedPT1.get(self) != nullptr)
        onPluginEvent(frame, simpleTweenClass(frame), "onDisable", self);
    if (core::cachedTime.get(self) / core::cachedDuration.get(self) > 0.998) {
        const double time = core::cachedTime.get(self);
        calls::renderTime(frame, self, 0, true, false);
        core::initted.set(self, false);
        calls::renderTime(frame, self, time, true, false);
    } else if (core::cachedTime.get(self) > 0) {
        core::initted.set(self, false);
        calls::init(frame, self);
        const double k = 1 / (1 - ratio);
        for (ScriptInstance* pt = tween::cachedPT1.get(self); pt != nullptr; pt = channel::nextNode.get(pt)) {
            const double end = channel::start.get(pt) + channel::change.get(pt);
            channel::change.set(pt, channel::change.get(pt) * k);
            channel::start.set(pt, end - channel::change.get(pt));
        }
    }
    return kUndefinedValue;
}

TaggedValue FullTween::setDestination(ScriptInstance* self, String* property, TaggedValue value,
                                      bool adjustStartValues, MethodEnv* env) {
    CompiledFrame frame(env);
    ScriptInstance* vars = newObject(frame);
    put(frame, vars->toValue(), property, value);
    frame.callMethod<TaggedValue(ScriptInstance*, TaggedValue, bool)>(FullNames::updateTo, self,
                                                                      vars->toValue(), !adjustStartValues);
    return kUndefinedValue;
}

TaggedValue FullTween::killProperties(ScriptInstance* self, ScriptInstance* names, MethodEnv* env) {
    CompiledFrame frame(env);
    ScriptInstance* vars = newObject(frame);
    Nerith::ArrayObject* list = arrayOf(names);
    if (list == nullptr)
        Nerith::aotThrowNullReference(env);
    for (int64_t i = int64_t(lengthOf(list)) - 1; i >= 0; i--)
        put(frame, vars->toValue(), stringOf(frame, at(list, uint32_t(i))), Nerith::kTrueValue);
    calls::killVars(frame, self, vars->toValue());
    return kUndefinedValue;
}

TaggedValue FullTween::renderTime(ScriptInstance* self, double time, bool suppressEvents, bool force,
                                  MethodEnv* env) {
    CompiledFrame frame(env);
    const double total = core::cacheIsDirty.get(self) ? calls::totalDuration(frame, self)
                                                      : core::cachedTotalDuration.get(self);
    const double prev = core::cachedTime.get(self);
    const double prevTotal = core::cachedTotalTime.get(self);
    const double duration = core::cachedDuration.get(self);
    bool isComplete = false;
    bool repeated = false;
    bool setRatio = false;
    if (time >= total) {
        core::cachedTotalTime.set(self, total);
        core::cachedTime.set(self, duration);
        tween::ratio.set(self, 1);
        isComplete = !core::cachedReversed.get(self);
        rawTimeAtEnd(self, time, force);
    } else if (time <= 0) {
        if (time < 0) {
            rawTimeBeforeStart(self, time, force, isComplete);
        } else if (!core::initted.get(self)) {
            force = true;
        }
        core::cachedTotalTime.set(self, 0);
        core::cachedTime.set(self, 0);
        tween::ratio.set(self, 0);
        if (core::cachedReversed.get(self) && prevTotal != 0)
            isComplete = true;
    } else {
        core::cachedTotalTime.set(self, time);
        core::cachedTime.set(self, time);
        setRatio = true;
    }

    const int32_t repeat = full::_repeat.get(self);
    if (repeat != 0) {
        const double cycle = duration + full::_repeatDelay.get(self);
        const int32_t oldCycles = full::_cyclesComplete.get(self);
        const double quotient = core::cachedTotalTime.get(self) / cycle;
        int32_t cycles = toInt(quotient);
        if (cycles == quotient && cycles != 0)
            cycles--;
        full::_cyclesComplete.set(self, cycles);
        repeated = oldCycles != cycles;
        const bool yoyo = full::yoyo.get(self);
        if (isComplete) {
            if (yoyo && repeat % 2 != 0) {
                core::cachedTime.set(self, 0);
                tween::ratio.set(self, 0);
            }
        } else if (time > 0) {
            core::cachedTime.set(self, core::cachedTotalTime.get(self) - cycles * cycle);
            if (yoyo && cycles % 2 != 0) {
                core::cachedTime.set(self, duration - core::cachedTime.get(self));
            } else if (core::cachedTime.get(self) >= duration) {
                core::cachedTime.set(self, duration);
                tween::ratio.set(self, 1);
                setRatio = false;
            }
            if (core::cachedTime.get(self) <= 0) {
                core::cachedTime.set(self, 0);
                tween::ratio.set(self, 0);
                setRatio = false;
            }
        } else {
            full::_cyclesComplete.set(self, 0);
        }
    }

    // A render that enters another cycle is never skipped, even when its
    // local time equals the last one (a yoyo's mirrored time): its "repeat"
    // would be lost.
    if (core::cachedTime.get(self) == prev && !force && !repeated)
        return kUndefinedValue;
    if (!core::initted.get(self))
        calls::init(frame, self);
    if (!core::active.get(self) && !core::cachedPaused.get(self))
        core::active.set(self, true);
    if (setRatio) {
        const int32_t easeType = full::_easeType.get(self);
        if (easeType != 0)
            tween::ratio.set(
                self, fastEase(easeType, full::_easePower.get(self), core::cachedTime.get(self) / duration));
        else
            tween::ratio.set(self, ease(frame, self, core::cachedTime.get(self), duration));
    }
    const TaggedValue vars = core::vars.get(self);
    if (prevTotal == 0 && (core::cachedTotalTime.get(self) != 0 || duration == 0) && !suppressEvents) {
        callOnStart(frame, self);
        dispatchIfListened(frame, self, "start");
    }
    writeChannels(frame, self);
    if (core::_hasUpdate.get(self) && !suppressEvents)
        applyCallback(frame, get(frame, vars, "onUpdate"), get(frame, vars, "onUpdateParams"));
    if (full::_hasUpdateListener.get(self) && !suppressEvents)
        dispatch(frame, self, "change");
    if (repeated && !suppressEvents && !core::gc.get(self)) {
        const TaggedValue onRepeat = get(frame, vars, "onRepeat");
        if (truthy(onRepeat))
            applyCallback(frame, onRepeat, get(frame, vars, "onRepeatParams"));
        dispatchIfListened(frame, self, "repeat");
    }
    if (isComplete)
        completeRender(frame, self, suppressEvents);
    return kUndefinedValue;
}

TaggedValue FullTween::complete(ScriptInstance* self, bool skipRender, bool suppressEvents, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.callSuperMethod<TaggedValue(ScriptInstance*, bool, bool)>(Abc::TweenCore::Instance::Name::complete,
                                                                    self, skipRender, suppressEvents);
    if (skipRender && !suppressEvents && full::_dispatcher.get(self) != nullptr) {
        const bool reversed = core::cachedReversed.get(self);
        if (core::cachedTotalTime.get(self) == core::cachedTotalDuration.get(self) && !reversed)
            dispatch(frame, self, "complete");
        else if (reversed && core::cachedTotalTime.get(self) == 0)
            dispatch(frame, self, "reverseComplete");
    }
    return kUndefinedValue;
}

TaggedValue FullTween::initDispatcher(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    if (full::_dispatcher.get(self) == nullptr) {
        full::_dispatcher.set(self, Nerith::scriptObjectOf(frame.construct(
                                        frame.getDefinition(Abc::Referenced::EventDispatcher), self)));
    }
    ScriptInstance* dispatcher = full::_dispatcher.get(self);
    const TaggedValue vars = core::vars.get(self);
    const TaggedValue add = get(frame, dispatcher->toValue(), "addEventListener");
    const struct {
        const char* key;
        const char* type;
    } listeners[] = {{"onInitListener", "init"},     {"onStartListener", "start"},
                     {"onUpdateListener", "change"}, {"onCompleteListener", "complete"},
                     {"onRepeatListener", "repeat"}, {"onReverseCompleteListener", "reverseComplete"}};
    for (const auto& listener : listeners) {
        const TaggedValue function = get(frame, vars, listener.key);
        if (!isFunction(frame, function))
            continue;
        frame.call(add, dispatcher->toValue(), frame.text(listener.type), function, false, 0, true);
        if (listener.type == std::string_view("change"))
            full::_hasUpdateListener.set(self, true);
    }
    return kUndefinedValue;
}

TaggedValue FullTween::addEventListener(ScriptInstance* self, String* type, ScriptInstance* listener,
                                        bool useCapture, int32_t priority, bool useWeakReference,
                                        MethodEnv* env) {
    CompiledFrame frame(env);
    if (full::_dispatcher.get(self) == nullptr)
        initDispatcherOf(frame, self);
    if (type != nullptr && frame.core()->internString(type) == frame.text("change"))
        full::_hasUpdateListener.set(self, true);
    ScriptInstance* dispatcher = full::_dispatcher.get(self);
    frame.call(get(frame, dispatcher->toValue(), "addEventListener"), dispatcher->toValue(), type, listener,
               useCapture, priority, useWeakReference);
    return kUndefinedValue;
}

TaggedValue FullTween::removeEventListener(ScriptInstance* self, String* type, ScriptInstance* listener,
                                           bool useCapture, MethodEnv* env) {
    CompiledFrame frame(env);
    if (ScriptInstance* dispatcher = full::_dispatcher.get(self))
        frame.call(get(frame, dispatcher->toValue(), "removeEventListener"), dispatcher->toValue(), type,
                   listener, useCapture);
    return kUndefinedValue;
}

bool FullTween::hasEventListener(ScriptInstance* self, String* type, MethodEnv* env) {
    CompiledFrame frame(env);
    ScriptInstance* dispatcher = full::_dispatcher.get(self);
    return dispatcher != nullptr && truthy(frame.call(get(frame, dispatcher->toValue(), "hasEventListener"),
                                                      dispatcher->toValue(), type));
}

bool FullTween::willTrigger(ScriptInstance* self, String* type, MethodEnv* env) {
    CompiledFrame frame(env);
    ScriptInstance* dispatcher = full::_dispatcher.get(self);
    return dispatcher != nullptr &&
           truthy(frame.call(get(frame, dispatcher->toValue(), "willTrigger"), dispatcher->toValue(), type));
}

bool FullTween::dispatchEvent(ScriptInstance* self, ScriptInstance* e, MethodEnv* env) {
    CompiledFrame frame(env);
    ScriptInstance* dispatcher = full::_dispatcher.get(self);
    return dispatcher != nullptr &&
           truthy(frame.call(get(frame, dispatcher->toValue(), "dispatchEvent"), dispatcher->toValue(), e));
}

double FullTween::get_currentProgress(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return core::cachedTime.get(self) / calls::duration(frame, self);
}

TaggedValue FullTween::set_currentProgress(ScriptInstance* self, double n, MethodEnv* env) {
    CompiledFrame frame(env);
    const int32_t cycles = full::_cyclesComplete.get(self);
    const double within = calls::duration(frame, self) * n;
    calls::setTotalTime(frame, self, cycles == 0 ? within : cycles * core::cachedDuration.get(self) + within,
                        false);
    return kUndefinedValue;
}

double FullTween::get_totalProgress(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return core::cachedTotalTime.get(self) / calls::totalDuration(frame, self);
}

TaggedValue FullTween::set_totalProgress(ScriptInstance* self, double n, MethodEnv* env) {
    CompiledFrame frame(env);
    calls::setTotalTime(frame, self, calls::totalDuration(frame, self) * n, false);
    return kUndefinedValue;
}

TaggedValue FullTween::set_currentTime(ScriptInstance* self, double n, MethodEnv* env) {
    CompiledFrame frame(env);
    const int32_t cycles = full::_cyclesComplete.get(self);
    if (cycles != 0) {
        if (full::yoyo.get(self) && cycles % 2 == 1)
            n = (calls::duration(frame, self) - n) +
                cycles * (core::cachedDuration.get(self) + full::_repeatDelay.get(self));
        else
            n += cycles * (calls::duration(frame, self) + full::_repeatDelay.get(self));
    }
    calls::setTotalTime(frame, self, n, false);
    return kUndefinedValue;
}

double FullTween::get_totalDuration(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    if (core::cacheIsDirty.get(self)) {
        const int32_t repeat = full::_repeat.get(self);
        core::cachedTotalDuration.set(self, repeat == -1 ? kEndlessDuration
                                                         : core::cachedDuration.get(self) * (repeat + 1) +
                                                               full::_repeatDelay.get(self) * repeat);
        core::cacheIsDirty.set(self, false);
    }
    return core::cachedTotalDuration.get(self);
}

TaggedValue FullTween::set_totalDuration(ScriptInstance* self, double n, MethodEnv* env) {
    CompiledFrame frame(env);
    const int32_t repeat = full::_repeat.get(self);
    if (repeat != -1)
        calls::setDuration(frame, self, (n - repeat * full::_repeatDelay.get(self)) / (repeat + 1));
    return kUndefinedValue;
}

double FullTween::get_timeScale(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return core::cachedTimeScale.get(self);
}

// The local time at the change stays where it is.
TaggedValue FullTween::set_timeScale(ScriptInstance* self, double n, MethodEnv* env) {
    CompiledFrame frame(env);
    if (n == 0)
        n = 0.0001;
    const double pauseTime = core::cachedPauseTime.get(self);
    double parentTime = pauseTime;
    if (std::isnan(pauseTime)) {
        ScriptInstance* parent = core::timeline.get(self);
        if (parent == nullptr)
            Nerith::aotThrowNullReference(env);
        parentTime = core::cachedTotalTime.get(parent);
    }
    core::cachedStartTime.set(self, parentTime - (parentTime - core::cachedStartTime.get(self)) *
                                                     core::cachedTimeScale.get(self) / n);
    core::cachedTimeScale.set(self, n);
    calls::setDirtyCache(frame, self, false);
    return kUndefinedValue;
}

int32_t FullTween::get_repeat(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return full::_repeat.get(self);
}

TaggedValue FullTween::set_repeat(ScriptInstance* self, int32_t n, MethodEnv* env) {
    CompiledFrame frame(env);
    full::_repeat.set(self, n);
    calls::setDirtyCache(frame, self, true);
    return kUndefinedValue;
}

double FullTween::get_repeatDelay(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return full::_repeatDelay.get(self);
}

TaggedValue FullTween::set_repeatDelay(ScriptInstance* self, double n, MethodEnv* env) {
    CompiledFrame frame(env);
    full::_repeatDelay.set(self, n);
    calls::setDirtyCache(frame, self, true);
    return kUndefinedValue;
}

}  // namespace Tweening::TweenLibraryAbc::Compiled
