// The compiled bodies of TweenCore: a node's clock values, its place on its
// parent timeline, pausing, reversing, completing and enabling.
#include <cmath>

#include "TweenLibraryGlue.h"
#include "game/tween/TweenCalls.h"

namespace Tweening::TweenLibraryAbc::Compiled {

namespace {

using namespace Tweening::bodies;
namespace CoreStatic = Abc::TweenCore::Static;
constexpr auto kCoreVersion = Nerith::slotField<double>(CoreStatic::kAnchor, CoreStatic::Offset::version);

// active = !cachedPaused && cachedTotalTime > 0 && cachedTotalTime < cachedTotalDuration
bool runningBetweenEnds(ScriptInstance* self) {
    const double total = core::cachedTotalTime.get(self);
    return !core::cachedPaused.get(self) && total > 0 && total < core::cachedTotalDuration.get(self);
}

}  // namespace

TaggedValue TweenCore::constructor(ScriptInstance* self, double duration, TaggedValue vars, MethodEnv* env) {
    CompiledFrame frame(env);
    const double nan = std::nan("");
    core::_delay.set(self, nan);
    core::_rawPrevTime.set(self, -1);
    core::cachedStartTime.set(self, nan);
    core::cachedDuration.set(self, nan);
    core::cachedTotalDuration.set(self, nan);
    core::cachedTimeScale.set(self, nan);
    core::cachedPauseTime.set(self, nan);
    frame.constructSuper(self);

    // this.vars = vars || {}; a wrapper carries the real one in .vars.
    if (Nerith::isNullOrUndefined(vars))
        vars = newObject(frame)->toValue();
    if (truthy(get(frame, vars, "isGSVars")))
        vars = objectSlotValue(get(frame, vars, "vars"));
    core::vars.set(self, vars);
    core::cachedDuration.set(self, duration);
    core::cachedTotalDuration.set(self, duration);
    const TaggedValue delay = get(frame, vars, "delay");
    core::_delay.set(self, truthy(delay) ? toNumber(delay) : 0);
    const TaggedValue timeScale = get(frame, vars, "timeScale");
    core::cachedTimeScale.set(self, truthy(timeScale) ? toNumber(timeScale) : 1);
    const TaggedValue immediateRender = get(frame, vars, "immediateRender");
    core::active.set(self, duration == 0 && core::_delay.get(self) == 0 &&
                               !Nerith::aotEquals(frame.rec(), immediateRender, Nerith::kFalseValue));
    core::cachedTotalTime.set(self, 0);
    core::cachedTime.set(self, 0);
    core::data.set(self, get(frame, vars, "data"));

    // The first node sets the library up; the two roots, made by that
    // set-up, go on no timeline.
    ScriptInstance* coreClass = classOf(frame, Abc::TweenCore::kName);
    if (!core::_classInitted.get(coreClass)) {
        ScriptInstance* simpleTween = simpleTweenClass(frame);
        if (!std::isnan(tween::rootFrame.get(simpleTween)))
            return kUndefinedValue;
        frame.callProperty(Abc::SimpleTween::Static::Name::initClass, simpleTween->toValue());
        core::_classInitted.set(coreClass, true);
    }

    ScriptInstance* simpleTween = simpleTweenClass(frame);
    const TaggedValue given = get(frame, vars, "timeline");
    ScriptInstance* parent;
    if (isOfClass(frame, given, Abc::SimpleTimeline::kName))
        parent = Nerith::scriptObjectOf(given);
    else if (truthy(get(frame, vars, "useFrames")))
        parent = tween::rootFramesTimeline.get(simpleTween);
    else
        parent = tween::rootTimeline.get(simpleTween);
    if (parent == nullptr)
        Nerith::aotThrowNullReference(env);
    calls::insert(frame, parent, self, frame.value(core::cachedTotalTime.get(parent)));
    if (truthy(get(frame, vars, "reversed")))
        core::cachedReversed.set(self, true);
    if (truthy(get(frame, vars, "paused")))
        calls::setPaused(frame, self, true);
    return kUndefinedValue;
}

TaggedValue TweenCore::classInitializer(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    kCoreVersion.set(self, 1.693);
    core::_classInitted.set(self, false);
    return kUndefinedValue;
}

TaggedValue TweenCore::play(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    calls::setReversed(frame, self, false);
    calls::setPaused(frame, self, false);
    return kUndefinedValue;
}

TaggedValue TweenCore::pause(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    calls::setPaused(frame, self, true);
    return kUndefinedValue;
}

TaggedValue TweenCore::resume(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    calls::setPaused(frame, self, false);
    return kUndefinedValue;
}

TaggedValue TweenCore::restart(ScriptInstance* self, bool includeDelay, bool suppressEvents, MethodEnv* env) {
    CompiledFrame frame(env);
    calls::setReversed(frame, self, false);
    calls::setPaused(frame, self, false);
    calls::setTotalTime(frame, self, includeDelay ? -core::_delay.get(self) : 0, suppressEvents);
    return kUndefinedValue;
}

TaggedValue TweenCore::reverse(ScriptInstance* self, bool forceResume, MethodEnv* env) {
    CompiledFrame frame(env);
    calls::setReversed(frame, self, true);
    if (forceResume)
        calls::setPaused(frame, self, false);
    else if (core::gc.get(self))
        calls::setEnabled(frame, self, true, false);
    return kUndefinedValue;
}

TaggedValue TweenCore::renderTime(ScriptInstance*, double, bool, bool, MethodEnv* env) {
    CompiledFrame frame(env);
    return kUndefinedValue;
}

TaggedValue TweenCore::complete(ScriptInstance* self, bool skipRender, bool suppressEvents, MethodEnv* env) {
    CompiledFrame frame(env);
    if (!skipRender) {
        calls::renderTime(frame, self, calls::totalDuration(frame, self), suppressEvents, false);
        return kUndefinedValue;
    }
    ScriptInstance* parent = core::timeline.get(self);
    if (parent == nullptr)
        Nerith::aotThrowNullReference(env);
    if (timeline::autoRemoveChildren.get(parent))
        calls::setEnabled(frame, self, false, false);
    else
        core::active.set(self, false);
    if (suppressEvents)
        return kUndefinedValue;
    const TaggedValue vars = core::vars.get(self);
    const TaggedValue onComplete = get(frame, vars, "onComplete");
    const bool reversed = core::cachedReversed.get(self);
    if (truthy(onComplete) && core::cachedTotalTime.get(self) >= core::cachedTotalDuration.get(self) &&
        !reversed) {
        applyCallback(frame, onComplete, get(frame, vars, "onCompleteParams"));
    } else if (reversed && core::cachedTotalTime.get(self) == 0) {
        const TaggedValue onReverseComplete = get(frame, vars, "onReverseComplete");
        if (truthy(onReverseComplete))
            applyCallback(frame, onReverseComplete, get(frame, vars, "onReverseCompleteParams"));
    }
    return kUndefinedValue;
}

TaggedValue TweenCore::invalidate(ScriptInstance*, MethodEnv* env) {
    CompiledFrame frame(env);
    return kUndefinedValue;
}

bool TweenCore::setEnabled(ScriptInstance* self, bool enabled, bool ignoreTimeline, MethodEnv* env) {
    CompiledFrame frame(env);
    core::gc.set(self, !enabled);
    if (enabled) {
        core::active.set(self, runningBetweenEnds(self));
        if (!ignoreTimeline && core::cachedOrphan.get(self)) {
            ScriptInstance* parent = core::timeline.get(self);
            if (parent == nullptr)
                Nerith::aotThrowNullReference(env);
            calls::insert(frame, parent, self,
                          frame.value(core::cachedStartTime.get(self) - core::_delay.get(self)));
        }
    } else {
        core::active.set(self, false);
        if (!ignoreTimeline && !core::cachedOrphan.get(self)) {
            ScriptInstance* parent = core::timeline.get(self);
            if (parent == nullptr)
                Nerith::aotThrowNullReference(env);
            calls::remove(frame, parent, self, true);
        }
    }
    return false;
}

TaggedValue TweenCore::kill(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    calls::setEnabled(frame, self, false, false);
    return kUndefinedValue;
}

TaggedValue TweenCore::setDirtyCache(ScriptInstance* self, bool includeSelf, MethodEnv* env) {
    CompiledFrame frame(env);
    for (ScriptInstance* node = includeSelf ? self : core::timeline.get(self); node != nullptr;
         node = core::timeline.get(node))
        core::cacheIsDirty.set(node, true);
    return kUndefinedValue;
}

TaggedValue TweenCore::setTotalTime(ScriptInstance* self, double time, bool suppressEvents, MethodEnv* env) {
    CompiledFrame frame(env);
    ScriptInstance* parent = core::timeline.get(self);
    if (parent == nullptr)
        return kUndefinedValue;
    const double parentTime =
        core::cachedPaused.get(self) ? core::cachedPauseTime.get(self) : core::cachedTotalTime.get(parent);
    if (core::cachedReversed.get(self)) {
        const double length = core::cacheIsDirty.get(self) ? calls::totalDuration(frame, self)
                                                           : core::cachedTotalDuration.get(self);
        core::cachedStartTime.set(self, parentTime - (length - time) / core::cachedTimeScale.get(self));
    } else {
        core::cachedStartTime.set(self, parentTime - time / core::cachedTimeScale.get(self));
    }
    if (!core::cacheIsDirty.get(parent))
        calls::setDirtyCache(frame, self, false);
    if (core::cachedTotalTime.get(self) != time)
        calls::renderTime(frame, self, time, suppressEvents, false);
    return kUndefinedValue;
}

double TweenCore::get_delay(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return core::_delay.get(self);
}

TaggedValue TweenCore::set_delay(ScriptInstance* self, double n, MethodEnv* env) {
    CompiledFrame frame(env);
    calls::setStartTime(frame, self, core::cachedStartTime.get(self) + (n - core::_delay.get(self)));
    core::_delay.set(self, n);
    return kUndefinedValue;
}

double TweenCore::get_duration(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return core::cachedDuration.get(self);
}

TaggedValue TweenCore::set_duration(ScriptInstance* self, double n, MethodEnv* env) {
    CompiledFrame frame(env);
    const double factor = n / core::cachedDuration.get(self);
    core::cachedDuration.set(self, n);
    core::cachedTotalDuration.set(self, n);
    calls::setDirtyCache(frame, self, true);
    if (core::active.get(self) && !core::cachedPaused.get(self) && n != 0)
        calls::setTotalTime(frame, self, core::cachedTotalTime.get(self) * factor, true);
    return kUndefinedValue;
}

double TweenCore::get_totalDuration(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return core::cachedTotalDuration.get(self);
}

TaggedValue TweenCore::set_totalDuration(ScriptInstance* self, double n, MethodEnv* env) {
    CompiledFrame frame(env);
    calls::setDuration(frame, self, n);
    return kUndefinedValue;
}

double TweenCore::get_currentTime(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return core::cachedTime.get(self);
}

TaggedValue TweenCore::set_currentTime(ScriptInstance* self, double n, MethodEnv* env) {
    CompiledFrame frame(env);
    calls::setTotalTime(frame, self, n, false);
    return kUndefinedValue;
}

double TweenCore::get_totalTime(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return core::cachedTotalTime.get(self);
}

TaggedValue TweenCore::set_totalTime(ScriptInstance* self, double n, MethodEnv* env) {
    CompiledFrame frame(env);
    calls::setTotalTime(frame, self, n, false);
    return kUndefinedValue;
}

double TweenCore::get_startTime(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return core::cachedStartTime.get(self);
}

TaggedValue TweenCore::set_startTime(ScriptInstance* self, double n, MethodEnv* env) {
    CompiledFrame frame(env);
    ScriptInstance* parent = core::timeline.get(self);
    if (parent != nullptr && (n != core::cachedStartTime.get(self) || core::gc.get(self)))
        calls::insert(frame, parent, self, frame.value(n - core::_delay.get(self)));
    else
        core::cachedStartTime.set(self, n);
    return kUndefinedValue;
}

bool TweenCore::get_reversed(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return core::cachedReversed.get(self);
}

TaggedValue TweenCore::set_reversed(ScriptInstance* self, bool b, MethodEnv* env) {
    CompiledFrame frame(env);
    if (b != core::cachedReversed.get(self)) {
        core::cachedReversed.set(self, b);
        calls::setTotalTime(frame, self, core::cachedTotalTime.get(self), true);
    }
    return kUndefinedValue;
}

bool TweenCore::get_paused(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return core::cachedPaused.get(self);
}

TaggedValue TweenCore::set_paused(ScriptInstance* self, bool b, MethodEnv* env) {
    CompiledFrame frame(env);
    ScriptInstance* parent = core::timeline.get(self);
    if (b != core::cachedPaused.get(self) && parent != nullptr) {
        if (b) {
            core::cachedPauseTime.set(self, calls::rawTime(frame, parent));
        } else {
            core::cachedStartTime.set(self, core::cachedStartTime.get(self) + calls::rawTime(frame, parent) -
                                                core::cachedPauseTime.get(self));
            core::cachedPauseTime.set(self, std::nan(""));
            calls::setDirtyCache(frame, self, false);
        }
        core::cachedPaused.set(self, b);
        core::active.set(self, runningBetweenEnds(self));
    }
    if (!b && core::gc.get(self))
        calls::setEnabled(frame, self, true, false);
    return kUndefinedValue;
}

TaggedValue Script_TweenCore::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return PlayerScript::classbodies::defineOneClass(global, Abc::TweenCore::kClassId,
                                                     Abc::Script_TweenCore::Global::Name::TweenCore,
                                                     {Abc::Referenced::Object}, env);
}

}  // namespace Tweening::TweenLibraryAbc::Compiled
