// The compiled bodies of SimpleTween's class side: its initializer, the
// library's set-up with the two root timelines, the frame listener, the
// factories, killTweensOf and the default ease.
#include <cmath>

#include "TweenLibraryGlue.h"
#include "game/tween/SimpleTweenSupport.h"
#include "game/tween/TweenCalls.h"
#include "vm/library/collections/ArrayObject.h"

namespace Tweening::TweenLibraryAbc::Compiled {

namespace {

using namespace Tweening::bodies;
namespace SimpleStatic = Abc::SimpleTween::Static;
constexpr auto kSimpleVersion = Nerith::slotField<double>(SimpleStatic::kAnchor, SimpleStatic::Offset::version);

// The keys of vars that never become channels.
constexpr const char* kReservedProps[] = {"ease",
                                          "delay",
                                          "overwrite",
                                          "onComplete",
                                          "onCompleteParams",
                                          "useFrames",
                                          "runBackwards",
                                          "startAt",
                                          "onUpdate",
                                          "onUpdateParams",
                                          "onStart",
                                          "onStartParams",
                                          "onInit",
                                          "onInitParams",
                                          "onReverseComplete",
                                          "onReverseCompleteParams",
                                          "onRepeat",
                                          "onRepeatParams",
                                          "proxiedEase",
                                          "easeParams",
                                          "yoyo",
                                          "onCompleteListener",
                                          "onUpdateListener",
                                          "onStartListener",
                                          "onReverseCompleteListener",
                                          "onRepeatListener",
                                          "onInitListener",
                                          "orientToBezier",
                                          "timeScale",
                                          "immediateRender",
                                          "repeat",
                                          "repeatDelay",
                                          "timeline",
                                          "data",
                                          "paused",
                                          "reversed"};

ScriptInstance* newDictionary(CompiledFrame& frame) {
    return Nerith::scriptObjectOf(frame.construct(frame.getDefinition(Abc::Referenced::Dictionary), false));
}

// Disabled tweens leave the per-target lists; an emptied list its target.
void purgeMasterList(CompiledFrame& frame, ScriptInstance* masterList) {
    frame.forEachName(masterList->toValue(), [&](TaggedValue target) {
        Nerith::ArrayObject* list = arrayOf(getKey(frame, masterList->toValue(), target));
        if (list == nullptr)
            return;
        for (int64_t i = int64_t(lengthOf(list)) - 1; i >= 0; i--) {
            if (core::gc.get(Nerith::scriptObjectOf(at(list, uint32_t(i)))))
                removeAt(frame, list, uint32_t(i));
        }
        if (lengthOf(list) == 0)
            removeKey(masterList, target);
    });
}

}  // namespace

TaggedValue SimpleTween::classInitializer(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    kSimpleVersion.set(self, 11.698);
    tween::plugins.set(self, newObject(frame)->toValue());
    tween::fastEaseLookup.set(self, newDictionary(frame));
    tween::killDelayedCallsTo.set(
        self, Nerith::scriptObjectOf(frame.getProperty(SimpleStatic::Name::killTweensOf, self)));
    tween::defaultEase.set(self, Nerith::scriptObjectOf(frame.getProperty(SimpleStatic::Name::easeOut, self)));
    tween::rootFrame.set(self, std::nan(""));
    tween::masterList.set(self, newDictionary(frame));
    tween::_shape.set(self,
                      Nerith::scriptObjectOf(frame.construct(frame.getDefinition(Abc::Referenced::Shape))));
    ScriptInstance* reserved = newObject(frame);
    for (const char* name : kReservedProps)
        put(frame, reserved->toValue(), name, Nerith::integerValue(1));
    tween::_reservedProps.set(self, reserved->toValue());
    return kUndefinedValue;
}

TaggedValue SimpleTween::static_initClass(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    tween::rootFrame.set(self, 0);
    const TaggedValue timelineClass = frame.getDefinition(Abc::SimpleTimeline::kName);
    ScriptInstance* seconds = Nerith::scriptObjectOf(frame.construct(timelineClass, kNullObjectValue));
    tween::rootTimeline.set(self, seconds);
    ScriptInstance* frames = Nerith::scriptObjectOf(frame.construct(timelineClass, kNullObjectValue));
    tween::rootFramesTimeline.set(self, frames);
    core::cachedStartTime.set(seconds, secondsNow(frame));
    core::cachedStartTime.set(frames, tween::rootFrame.get(self));
    timeline::autoRemoveChildren.set(seconds, true);
    timeline::autoRemoveChildren.set(frames, true);
    ScriptInstance* shape = tween::_shape.get(self);
    if (shape == nullptr)
        Nerith::aotThrowNullReference(env);
    const TaggedValue listener = frame.getProperty(SimpleStatic::Name::updateAll, self);
    frame.call(get(frame, shape->toValue(), "addEventListener"), shape->toValue(), frame.text("enterFrame"),
               listener, false, 0, true);
    if (Nerith::isNullOrUndefined(tween::overwriteManager.get(self))) {
        ScriptInstance* manager = newObject(frame);
        put(frame, manager->toValue(), "mode", Nerith::integerValue(1));
        put(frame, manager->toValue(), "enabled", Nerith::kFalseValue);
        tween::overwriteManager.set(self, manager->toValue());
    }
    return kUndefinedValue;
}

ScriptInstance* SimpleTween::static_to(ScriptInstance* self, TaggedValue target, double duration,
                                       TaggedValue vars, MethodEnv* env) {
    return newTween(env, self, target, duration, vars);
}

ScriptInstance* SimpleTween::static_from(ScriptInstance* self, TaggedValue target, double duration,
                                         TaggedValue vars, MethodEnv* env) {
    return newFromTween(env, self, target, duration, vars);
}

ScriptInstance* SimpleTween::static_delayedCall(ScriptInstance* self, double delay,
                                                ScriptInstance* onComplete, ScriptInstance* onCompleteParams,
                                                bool useFrames, MethodEnv* env) {
    CompiledFrame frame(env);
    ScriptInstance* vars = delayedCallVars(frame, delay, onComplete, onCompleteParams, useFrames);
    return Nerith::scriptObjectOf(
        frame.construct(self->toValue(), valueOf(onComplete), 0.0, vars->toValue()));
}

TaggedValue SimpleTween::static_updateAll(ScriptInstance* self, ScriptInstance*, MethodEnv* env) {
    CompiledFrame frame(env);
    ScriptInstance* seconds = tween::rootTimeline.get(self);
    ScriptInstance* frames = tween::rootFramesTimeline.get(self);
    if (seconds == nullptr || frames == nullptr)
        Nerith::aotThrowNullReference(env);
    calls::renderTime(
        frame, seconds,
        (secondsNow(frame) - core::cachedStartTime.get(seconds)) * core::cachedTimeScale.get(seconds), false,
        false);
    const double rootFrame = tween::rootFrame.get(self) + 1;
    tween::rootFrame.set(self, rootFrame);
    calls::renderTime(frame, frames,
                      (rootFrame - core::cachedStartTime.get(frames)) * core::cachedTimeScale.get(frames),
                      false, false);
    if (std::fmod(rootFrame, 60) == 0)
        purgeMasterList(frame, tween::masterList.get(self));
    return kUndefinedValue;
}

TaggedValue SimpleTween::static_killTweensOf(ScriptInstance* self, TaggedValue target, bool complete,
                                             TaggedValue vars, MethodEnv* env) {
    CompiledFrame frame(env);
    ScriptInstance* masterList = tween::masterList.get(self);
    if (!hasKey(masterList, target))
        return kUndefinedValue;
    Nerith::ArrayObject* list = arrayOf(getKey(frame, masterList->toValue(), target));
    const bool allChannels = Nerith::isNullOrUndefined(vars);
    for (int64_t i = int64_t(lengthOf(list)) - 1; i >= 0; i--) {
        ScriptInstance* each = Nerith::scriptObjectOf(at(list, uint32_t(i)));
        if (core::gc.get(each))
            continue;
        if (complete)
            calls::complete(frame, each, false, false);
        if (!allChannels)
            calls::killVars(frame, each, vars, true);
        if (allChannels || (tween::cachedPT1.get(each) == nullptr && core::initted.get(each)))
            calls::setEnabled(frame, each, false, false);
    }
    if (allChannels)
        removeKey(masterList, target);
    return kUndefinedValue;
}

// 1 - (1 - t / d)^2, the ratio itself.
double SimpleTween::static_easeOut(ScriptInstance*, double t, double, double, double d, MethodEnv* env) {
    CompiledFrame frame(env);
    const double rest = 1 - t / d;
    return 1 - rest * rest;
}

}  // namespace Tweening::TweenLibraryAbc::Compiled
