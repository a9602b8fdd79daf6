// The compiled bodies of SimpleTimeline (its child list and its render
// pass) and of PropTween (a channel linked in front of a list's head).
#include "TweenLibraryGlue.h"
#include "game/tween/TweenCalls.h"

namespace Tweening::TweenLibraryAbc::Compiled {

namespace {

using namespace Tweening::bodies;

}  // namespace

// ---- SimpleTimeline ----

TaggedValue SimpleTimeline::constructor(ScriptInstance* self, TaggedValue vars, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self, 0.0, vars);
    return kUndefinedValue;
}

TaggedValue SimpleTimeline::classInitializer(ScriptInstance*, MethodEnv* env) {
    return initializeNothing(env);
}

ScriptInstance* SimpleTimeline::insert(ScriptInstance* self, ScriptInstance* tween, TaggedValue time,
                                       MethodEnv* env) {
    CompiledFrame frame(env);
    if (tween == nullptr)
        Nerith::aotThrowNullReference(env);
    ScriptInstance* previous = core::timeline.get(tween);
    if (!core::cachedOrphan.get(tween) && previous != nullptr)
        calls::remove(frame, previous, tween, true);
    core::timeline.set(tween, self);
    core::cachedStartTime.set(tween, toNumber(time) + calls::delay(frame, tween));
    if (core::gc.get(tween))
        calls::setEnabled(frame, tween, true, true);
    if (core::cachedPaused.get(tween) && previous != self) {
        const double start = core::cachedStartTime.get(tween);
        core::cachedPauseTime.set(
            tween, start + (calls::rawTime(frame, self) - start) / core::cachedTimeScale.get(tween));
    }
    ScriptInstance* last = timeline::_lastChild.get(self);
    if (last != nullptr)
        core::nextNode.set(last, tween);
    else
        timeline::_firstChild.set(self, tween);
    core::prevNode.set(tween, last);
    timeline::_lastChild.set(self, tween);
    core::nextNode.set(tween, nullptr);
    core::cachedOrphan.set(tween, false);
    return tween;
}

TaggedValue SimpleTimeline::remove(ScriptInstance* self, ScriptInstance* tween, bool skipDisable,
                                   MethodEnv* env) {
    CompiledFrame frame(env);
    if (tween == nullptr)
        Nerith::aotThrowNullReference(env);
    if (core::cachedOrphan.get(tween))
        return kUndefinedValue;
    if (!skipDisable)
        calls::setEnabled(frame, tween, false, true);
    ScriptInstance* next = core::nextNode.get(tween);
    ScriptInstance* previous = core::prevNode.get(tween);
    if (next != nullptr)
        core::prevNode.set(next, previous);
    else if (timeline::_lastChild.get(self) == tween)
        timeline::_lastChild.set(self, previous);
    if (previous != nullptr)
        core::nextNode.set(previous, next);
    else if (timeline::_firstChild.get(self) == tween)
        timeline::_firstChild.set(self, next);
    core::cachedOrphan.set(tween, true);
    return kUndefinedValue;
}

// Each child's next link is read before it renders, so one that unlinks
// itself (completion under autoRemoveChildren) does not end the walk.
TaggedValue SimpleTimeline::renderTime(ScriptInstance* self, double time, bool suppressEvents, bool,
                                       MethodEnv* env) {
    CompiledFrame frame(env);
    core::cachedTotalTime.set(self, time);
    core::cachedTime.set(self, time);
    ScriptInstance* child = timeline::_firstChild.get(self);
    while (child != nullptr) {
        frame.checkInterrupt();
        ScriptInstance* next = core::nextNode.get(child);
        const double start = core::cachedStartTime.get(child);
        if (core::active.get(child) ||
            (time >= start && !core::cachedPaused.get(child) && !core::gc.get(child))) {
            const double local = (time - start) * core::cachedTimeScale.get(child);
            if (core::cachedReversed.get(child)) {
                const double length = core::cacheIsDirty.get(child) ? calls::totalDuration(frame, child)
                                                                    : core::cachedTotalDuration.get(child);
                calls::renderTime(frame, child, length - local, suppressEvents, false);
            } else {
                calls::renderTime(frame, child, local, suppressEvents, false);
            }
        }
        child = next;
    }
    return kUndefinedValue;
}

double SimpleTimeline::get_rawTime(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return core::cachedTotalTime.get(self);
}

TaggedValue Script_SimpleTimeline::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return PlayerScript::classbodies::defineOneClass(global, Abc::SimpleTimeline::kClassId,
                                                     Abc::Script_SimpleTimeline::Global::Name::SimpleTimeline,
                                                     {Abc::Referenced::Object, Abc::TweenCore::kName}, env);
}

// ---- PropTween ----

TaggedValue PropTween::constructor(ScriptInstance* self, TaggedValue target, String* property, double start,
                                   double change, String* name, bool isPlugin, ScriptInstance* nextNode,
                                   int32_t priority, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self);
    channel::target.set(self, objectSlotValue(target));
    // Interned once: every render writes the property by this name.
    channel::property.set(self, property != nullptr ? frame.core()->internString(property) : nullptr);
    channel::start.set(self, start);
    channel::change.set(self, change);
    channel::name.set(self, name);
    channel::isPlugin.set(self, isPlugin);
    if (nextNode != nullptr) {
        channel::prevNode.set(nextNode, self);
        channel::nextNode.set(self, nextNode);
    }
    channel::priority.set(self, priority);
    return kUndefinedValue;
}

TaggedValue PropTween::classInitializer(ScriptInstance*, MethodEnv* env) {
    return initializeNothing(env);
}

TaggedValue Script_PropTween::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return PlayerScript::classbodies::defineOneClass(global, Abc::PropTween::kClassId,
                                                     Abc::Script_PropTween::Global::Name::PropTween,
                                                     {Abc::Referenced::Object}, env);
}

}  // namespace Tweening::TweenLibraryAbc::Compiled

namespace Tweening::bodies::calls {

ScriptInstance* newPropTween(CompiledFrame& frame, TaggedValue target, String* property, double start,
                             double change, String* name, bool isPlugin, ScriptInstance* nextNode,
                             int32_t priority) {
    return Nerith::scriptObjectOf(frame.construct(frame.getDefinition(Abc::PropTween::kName), target,
                                                  property, start, change, name, isPlugin, nextNode,
                                                  priority));
}

}  // namespace Tweening::bodies::calls
