// The compiled bodies of FullTween's class side: the library's start-up,
// the factories, the batch factories, the queries over living tweens, the
// bulk kill and pause calls and the global time scale.
#include "TweenLibraryGlue.h"
#include "game/tween/SimpleTweenSupport.h"
#include "game/tween/TweenCalls.h"
#include "player/script/events/ClassDefinition.h"
#include "vm/library/collections/ArrayObject.h"

namespace Tweening::TweenLibraryAbc::Compiled {

namespace {

using namespace Tweening::bodies;
namespace FullStatic = Abc::FullTween::Static;
namespace AllTo = Abc::FullTween::Activation::static_allTo;
constexpr auto kFullVersion = Nerith::slotField<double>(FullStatic::kAnchor, FullStatic::Offset::version);
constexpr auto kOnCompleteAll =
    Nerith::slotField<ScriptInstance*>(AllTo::kAnchor, AllTo::Offset::onCompleteAll);
constexpr auto kOnCompleteAllParams =
    Nerith::slotField<ScriptInstance*>(AllTo::kAnchor, AllTo::Offset::onCompleteAllParams);
constexpr auto kOnCompleteProxy =
    Nerith::slotField<ScriptInstance*>(AllTo::kAnchor, AllTo::Offset::onCompleteProxy);
constexpr auto kOnCompleteParamsProxy =
    Nerith::slotField<ScriptInstance*>(AllTo::kAnchor, AllTo::Offset::onCompleteParamsProxy);

// The plugins the start-up activates, in its order.
constexpr uint32_t kPluginClasses[] = {Abc::AutoAlphaPlugin::kName,      Abc::EndArrayPlugin::kName,
                                       Abc::FramePlugin::kName,          Abc::RemoveTintPlugin::kName,
                                       Abc::TintPlugin::kName,           Abc::VisiblePlugin::kName,
                                       Abc::VolumePlugin::kName,         Abc::BevelFilterPlugin::kName,
                                       Abc::BezierPlugin::kName,         Abc::BezierThroughPlugin::kName,
                                       Abc::BlurFilterPlugin::kName,     Abc::ColorMatrixFilterPlugin::kName,
                                       Abc::ColorTransformPlugin::kName, Abc::DropShadowFilterPlugin::kName,
                                       Abc::FrameLabelPlugin::kName,     Abc::GlowFilterPlugin::kName,
                                       Abc::HexColorsPlugin::kName,      Abc::RoundPropsPlugin::kName,
                                       Abc::ShortRotationPlugin::kName};

void startAtFrom(CompiledFrame& frame, TaggedValue fromVars, TaggedValue toVars) {
    put(frame, toVars, "startAt", fromVars);
    if (truthy(get(frame, fromVars, "immediateRender")))
        put(frame, toVars, "immediateRender", Nerith::kTrueValue);
}

// Whether a bulk call affects the entry: a delayed call (its target is its
// own onComplete) when delayedCalls or not tweens, a tween when tweens or
// not delayedCalls.
bool selected(CompiledFrame& frame, ScriptInstance* entry, bool tweens, bool delayedCalls) {
    const bool delayedCall = Nerith::aotEquals(frame.rec(), tween::target.get(entry),
                                               get(frame, core::vars.get(entry), "onComplete"));
    return delayedCall == delayedCalls || delayedCall != tweens;
}

// visit(entry) for every living tween, from the last of getAllTweens()
// to the first.
template <class Visit>
void forEachOfAll(CompiledFrame& frame, ScriptInstance* self, Visit&& visit) {
    Nerith::ArrayObject* all = arrayOf(frame.callProperty(FullStatic::Name::getAllTweens, self->toValue()));
    for (int64_t i = int64_t(lengthOf(all)) - 1; i >= 0; i--)
        visit(Nerith::scriptObjectOf(at(all, uint32_t(i))));
}

void endOrDisable(CompiledFrame& frame, ScriptInstance* entry, bool complete) {
    if (complete)
        calls::complete(frame, entry, false, false);
    else
        calls::setEnabled(frame, entry, false, false);
}

}  // namespace

TaggedValue FullTween::classInitializer(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    kFullVersion.set(self, 11.698);
    ScriptInstance* manager = classOf(frame, Abc::OverwriteManager::kName);
    full::_overwriteMode.set(
        self, overwrite::enabled.get(manager)
                  ? overwrite::mode.get(manager)
                  : Nerith::aotToInt(frame.callProperty(Abc::OverwriteManager::Static::Name::init,
                                                        manager->toValue(), 2)));
    ScriptInstance* simpleTween = simpleTweenClass(frame);
    ScriptInstance* kill =
        Nerith::scriptObjectOf(frame.getProperty(Abc::SimpleTween::Static::Name::killTweensOf, simpleTween));
    full::killTweensOf.set(self, kill);
    full::killDelayedCallsTo.set(self, kill);
    ScriptInstance* classes = newArray(frame);
    for (uint32_t name : kPluginClasses)
        push(arrayOf(classes), frame.getDefinition(name));
    push(arrayOf(classes), newObject(frame)->toValue());
    frame.callProperty(Abc::TweenPlugin::Static::Name::activate, frame.getDefinition(Abc::TweenPlugin::kName),
                       classes);
    return kUndefinedValue;
}

ScriptInstance* FullTween::static_to(ScriptInstance* self, TaggedValue target, double duration,
                                     TaggedValue vars, MethodEnv* env) {
    return newTween(env, self, target, duration, vars);
}

ScriptInstance* FullTween::static_from(ScriptInstance* self, TaggedValue target, double duration,
                                       TaggedValue vars, MethodEnv* env) {
    return newFromTween(env, self, target, duration, vars);
}

ScriptInstance* FullTween::static_fromTo(ScriptInstance* self, TaggedValue target, double duration,
                                         TaggedValue fromVars, TaggedValue toVars, MethodEnv* env) {
    CompiledFrame frame(env);
    toVars = unwrapped(frame, toVars);
    fromVars = unwrapped(frame, fromVars);
    startAtFrom(frame, fromVars, toVars);
    return Nerith::scriptObjectOf(frame.construct(self->toValue(), target, duration, toVars));
}

ScriptInstance* FullTween::static_allTo(ScriptInstance* self, ScriptInstance* targets, double duration,
                                        TaggedValue vars, double stagger, ScriptInstance* onCompleteAll,
                                        ScriptInstance* onCompleteAllParams, MethodEnv* env) {
    CompiledFrame frame(env);
    ScriptInstance* activation = Nerith::aotNewActivation(env);
    kOnCompleteAll.set(activation, onCompleteAll);
    kOnCompleteAllParams.set(activation, onCompleteAllParams);
    Nerith::ArrayObject* list = arrayOf(targets);
    if (list == nullptr)
        Nerith::aotThrowNullReference(env);
    const uint32_t length = lengthOf(list);
    ScriptInstance* result = newArray(frame);
    vars = unwrapped(frame, vars);
    double curDelay = has(frame, vars, "delay") ? toNumber(get(frame, vars, "delay")) : 0;
    const TaggedValue onComplete = get(frame, vars, "onComplete");
    kOnCompleteProxy.set(activation,
                         Nerith::isObjectValue(onComplete) ? Nerith::scriptObjectOf(onComplete) : nullptr);
    const TaggedValue onCompleteParams = get(frame, vars, "onCompleteParams");
    kOnCompleteParamsProxy.set(activation, arrayOf(onCompleteParams));
    const int64_t lastIndex = int64_t(length) - 1;
    for (uint32_t i = 0; i < length; i++) {
        ScriptInstance* varsDup = newObject(frame);
        frame.forEachName(vars, [&](TaggedValue key) {
            String* p = stringOf(frame, key);
            put(frame, varsDup->toValue(), p, get(frame, vars, p));
        });
        put(frame, varsDup->toValue(), "delay", frame.value(curDelay));
        if (int64_t(i) == lastIndex && onCompleteAll != nullptr) {
            Nerith::ScopeStack<2> scopes;
            scopes.push(self);
            scopes.push(activation);
            put(frame, varsDup->toValue(), "onComplete",
                Nerith::newFunction(frame, Abc::FullTween::Method::static_allTo_function1, scopes)
                    ->toValue());
        }
        setAt(arrayOf(result), i,
              frame.construct(self->toValue(), at(list, i), duration, varsDup->toValue()));
        curDelay += stagger;
    }
    return result;
}

// The last tween's onComplete: the given one, then onCompleteAll.
TaggedValue FullTween::static_allTo_function1(TaggedValue, MethodEnv* env) {
    CompiledFrame frame(env);
    ScriptInstance* activation = Nerith::scriptObjectOf(frame.capturedScope(0));
    if (ScriptInstance* proxy = kOnCompleteProxy.get(activation))
        applyCallback(frame, proxy->toValue(), valueOf(kOnCompleteParamsProxy.get(activation)));
    applyCallback(frame, valueOf(kOnCompleteAll.get(activation)),
                  valueOf(kOnCompleteAllParams.get(activation)));
    return kUndefinedValue;
}

ScriptInstance* FullTween::static_allFrom(ScriptInstance* self, ScriptInstance* targets, double duration,
                                          TaggedValue vars, double stagger, ScriptInstance* onCompleteAll,
                                          ScriptInstance* onCompleteAllParams, MethodEnv* env) {
    CompiledFrame frame(env);
    vars = fromTweenVars(frame, vars);
    return Nerith::scriptObjectOf(frame.callProperty(FullStatic::Name::allTo, self->toValue(), targets,
                                                     duration, vars, stagger, onCompleteAll,
                                                     onCompleteAllParams));
}

ScriptInstance* FullTween::static_allFromTo(ScriptInstance* self, ScriptInstance* targets, double duration,
                                            TaggedValue fromVars, TaggedValue toVars, double stagger,
                                            ScriptInstance* onCompleteAll,
                                            ScriptInstance* onCompleteAllParams, MethodEnv* env) {
    CompiledFrame frame(env);
    toVars = unwrapped(frame, toVars);
    fromVars = unwrapped(frame, fromVars);
    startAtFrom(frame, fromVars, toVars);
    return Nerith::scriptObjectOf(frame.callProperty(FullStatic::Name::allTo, self->toValue(), targets,
                                                     duration, toVars, stagger, onCompleteAll,
                                                     onCompleteAllParams));
}

ScriptInstance* FullTween::static_delayedCall(ScriptInstance* self, double delay, ScriptInstance* onComplete,
                                              ScriptInstance* onCompleteParams, bool useFrames,
                                              MethodEnv* env) {
    CompiledFrame frame(env);
    ScriptInstance* vars = delayedCallVars(frame, delay, onComplete, onCompleteParams, useFrames);
    return Nerith::scriptObjectOf(
        frame.construct(self->toValue(), valueOf(onComplete), 0.0, vars->toValue()));
}

// Newest first; killed ones left out.
ScriptInstance* FullTween::static_getTweensOf(ScriptInstance*, TaggedValue target, MethodEnv* env) {
    CompiledFrame frame(env);
    ScriptInstance* result = newArray(frame);
    ScriptInstance* masterList = tween::masterList.get(simpleTweenClass(frame));
    Nerith::ArrayObject* list = arrayOf(getKey(frame, masterList->toValue(), target));
    if (list != nullptr) {
        for (int64_t i = int64_t(lengthOf(list)) - 1; i >= 0; i--) {
            const TaggedValue each = at(list, uint32_t(i));
            if (!core::gc.get(Nerith::scriptObjectOf(each)))
                push(arrayOf(result), each);
        }
    }
    return result;
}

bool FullTween::static_isTweening(ScriptInstance* self, TaggedValue target, MethodEnv* env) {
    CompiledFrame frame(env);
    Nerith::ArrayObject* list =
        arrayOf(frame.callProperty(FullStatic::Name::getTweensOf, self->toValue(), target));
    for (int64_t i = int64_t(lengthOf(list)) - 1; i >= 0; i--) {
        ScriptInstance* each = Nerith::scriptObjectOf(at(list, uint32_t(i)));
        ScriptInstance* parent = core::timeline.get(each);
        if (core::active.get(each) || (parent != nullptr && core::active.get(parent) &&
                                       core::cachedStartTime.get(each) == core::cachedTime.get(parent)))
            return true;
    }
    return false;
}

ScriptInstance* FullTween::static_getAllTweens(ScriptInstance*, MethodEnv* env) {
    CompiledFrame frame(env);
    ScriptInstance* result = newArray(frame);
    ScriptInstance* masterList = tween::masterList.get(simpleTweenClass(frame));
    frame.forEachValue(masterList->toValue(), [&](TaggedValue value) {
        Nerith::ArrayObject* list = arrayOf(value);
        if (list == nullptr)
            return;
        for (int64_t i = int64_t(lengthOf(list)) - 1; i >= 0; i--) {
            const TaggedValue each = at(list, uint32_t(i));
            if (!core::gc.get(Nerith::scriptObjectOf(each)))
                push(arrayOf(result), each);
        }
    });
    return result;
}

TaggedValue FullTween::static_killAll(ScriptInstance* self, bool complete, bool tweens, bool delayedCalls,
                                      MethodEnv* env) {
    CompiledFrame frame(env);
    forEachOfAll(frame, self, [&](ScriptInstance* entry) {
        if (selected(frame, entry, tweens, delayedCalls))
            endOrDisable(frame, entry, complete);
    });
    return kUndefinedValue;
}

// Only the target's ancestors are compared, never the target itself.
TaggedValue FullTween::static_killChildTweensOf(ScriptInstance* self, ScriptInstance* parent, bool complete,
                                                MethodEnv* env) {
    CompiledFrame frame(env);
    forEachOfAll(frame, self, [&](ScriptInstance* entry) {
        const TaggedValue target = tween::target.get(entry);
        if (!isDisplayObject(frame, target))
            return;
        for (TaggedValue up = get(frame, target, "parent"); !Nerith::isNullOrUndefined(up);
             up = get(frame, up, "parent")) {
            if (parent != nullptr && Nerith::aotStrictEquals(up, parent->toValue()))
                endOrDisable(frame, entry, complete);
        }
    });
    return kUndefinedValue;
}

TaggedValue FullTween::static_pauseAll(ScriptInstance* self, bool tweens, bool delayedCalls, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.callProperty(FullStatic::Name::changePause, self->toValue(), true, tweens, delayedCalls);
    return kUndefinedValue;
}

TaggedValue FullTween::static_resumeAll(ScriptInstance* self, bool tweens, bool delayedCalls,
                                        MethodEnv* env) {
    CompiledFrame frame(env);
    frame.callProperty(FullStatic::Name::changePause, self->toValue(), false, tweens, delayedCalls);
    return kUndefinedValue;
}

TaggedValue FullTween::static_changePause(ScriptInstance* self, bool pause, bool tweens, bool delayedCalls,
                                          MethodEnv* env) {
    CompiledFrame frame(env);
    forEachOfAll(frame, self, [&](ScriptInstance* entry) {
        if (selected(frame, entry, tweens, delayedCalls))
            calls::setPaused(frame, entry, pause);
    });
    return kUndefinedValue;
}

double FullTween::static_get_globalTimeScale(ScriptInstance*, MethodEnv* env) {
    CompiledFrame frame(env);
    ScriptInstance* root = tween::rootTimeline.get(simpleTweenClass(frame));
    return root == nullptr ? 1 : core::cachedTimeScale.get(root);
}

// The root clocks keep their readings and run at the new speed from now.
TaggedValue FullTween::static_set_globalTimeScale(ScriptInstance*, double n, MethodEnv* env) {
    CompiledFrame frame(env);
    if (n == 0)
        n = 0.0001;
    ScriptInstance* simpleTween = simpleTweenClass(frame);
    if (tween::rootTimeline.get(simpleTween) == nullptr)
        frame.callProperty(Abc::SimpleTween::Static::Name::to, simpleTween->toValue(), newObject(frame), 0.0,
                           newObject(frame));
    ScriptInstance* seconds = tween::rootTimeline.get(simpleTween);
    ScriptInstance* frames = tween::rootFramesTimeline.get(simpleTween);
    const double now = secondsNow(frame);
    core::cachedStartTime.set(
        seconds, now - (now - core::cachedStartTime.get(seconds)) * core::cachedTimeScale.get(seconds) / n);
    const double frameNow = tween::rootFrame.get(simpleTween);
    core::cachedStartTime.set(frames, frameNow - (frameNow - core::cachedStartTime.get(frames)) *
                                                     core::cachedTimeScale.get(frames) / n);
    core::cachedTimeScale.set(seconds, n);
    core::cachedTimeScale.set(frames, n);
    return kUndefinedValue;
}

TaggedValue Script_FullTween::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    CompiledFrame frame(env);
    PlayerScript::definePlayerClass(
        frame, global, Abc::FullTween::kClassId, Abc::Script_FullTween::Global::Name::FullTween,
        {Abc::Referenced::Object, Abc::TweenCore::kName, Abc::SimpleTween::kName});
    return kUndefinedValue;
}

}  // namespace Tweening::TweenLibraryAbc::Compiled
