// The virtual calls the library's bodies make on its own nodes, tweens and
// plugins: each found in the receiver's dispatch table by name, so an
// override runs, and called with its compiled signature.
#pragma once

#include "game/tween/TweenBodySupport.h"

namespace Tweening::bodies::calls {

namespace CoreNames = Abc::TweenCore::Instance::Name;

inline void renderTime(CompiledFrame& frame, ScriptInstance* node, double time, bool suppressEvents,
                       bool force = false) {
    frame.callMethod<TaggedValue(ScriptInstance*, double, bool, bool)>(CoreNames::renderTime, node, time,
                                                                       suppressEvents, force);
}
inline void complete(CompiledFrame& frame, ScriptInstance* node, bool skipRender, bool suppressEvents) {
    frame.callMethod<TaggedValue(ScriptInstance*, bool, bool)>(CoreNames::complete, node, skipRender,
                                                               suppressEvents);
}
inline bool setEnabled(CompiledFrame& frame, ScriptInstance* node, bool enabled,
                       bool ignoreTimeline = false) {
    return frame.callMethod<bool(ScriptInstance*, bool, bool)>(CoreNames::setEnabled, node, enabled,
                                                               ignoreTimeline);
}
inline void setTotalTime(CompiledFrame& frame, ScriptInstance* node, double time, bool suppressEvents) {
    frame.callMethod<TaggedValue(ScriptInstance*, double, bool)>(CoreNames::setTotalTime, node, time,
                                                                 suppressEvents);
}
inline void setDirtyCache(CompiledFrame& frame, ScriptInstance* node, bool includeSelf) {
    frame.callMethod<TaggedValue(ScriptInstance*, bool)>(CoreNames::setDirtyCache, node, includeSelf);
}
inline void invalidate(CompiledFrame& frame, ScriptInstance* node) {
    frame.callMethod<TaggedValue(ScriptInstance*)>(CoreNames::invalidate, node);
}
inline double totalDuration(CompiledFrame& frame, ScriptInstance* node) {
    return frame.callGetter<double>(CoreNames::totalDuration, node);
}
inline double duration(CompiledFrame& frame, ScriptInstance* node) {
    return frame.callGetter<double>(CoreNames::duration, node);
}
inline double delay(CompiledFrame& frame, ScriptInstance* node) {
    return frame.callGetter<double>(CoreNames::delay, node);
}
inline void setDuration(CompiledFrame& frame, ScriptInstance* node, double value) {
    frame.callSetter<double>(CoreNames::duration, node, value);
}
inline void setPaused(CompiledFrame& frame, ScriptInstance* node, bool value) {
    frame.callSetter<bool>(CoreNames::paused, node, value);
}
inline void setReversed(CompiledFrame& frame, ScriptInstance* node, bool value) {
    frame.callSetter<bool>(CoreNames::reversed, node, value);
}
inline void setStartTime(CompiledFrame& frame, ScriptInstance* node, double value) {
    frame.callSetter<double>(CoreNames::startTime, node, value);
}
inline double rawTime(CompiledFrame& frame, ScriptInstance* timeline) {
    return frame.callGetter<double>(Abc::SimpleTimeline::Instance::Name::rawTime, timeline);
}
inline ScriptInstance* insert(CompiledFrame& frame, ScriptInstance* timeline, ScriptInstance* tween,
                              TaggedValue time) {
    return frame.callMethod<ScriptInstance*(ScriptInstance*, ScriptInstance*, TaggedValue)>(
        Abc::SimpleTimeline::Instance::Name::insert, timeline, tween, time);
}
inline void remove(CompiledFrame& frame, ScriptInstance* timeline, ScriptInstance* tween, bool skipDisable) {
    frame.callMethod<TaggedValue(ScriptInstance*, ScriptInstance*, bool)>(
        Abc::SimpleTimeline::Instance::Name::remove, timeline, tween, skipDisable);
}
inline void init(CompiledFrame& frame, ScriptInstance* tween) {
    frame.callMethod<TaggedValue(ScriptInstance*)>(Abc::SimpleTween::Instance::Name::init, tween);
}
inline bool killVars(CompiledFrame& frame, ScriptInstance* tween, TaggedValue vars, bool permanent = true) {
    return frame.callMethod<bool(ScriptInstance*, TaggedValue, bool)>(
        Abc::SimpleTween::Instance::Name::killVars, tween, vars, permanent);
}
// A plugin's onInitTween(target, value, tween).
inline bool onInitTween(CompiledFrame& frame, ScriptInstance* plugin, TaggedValue target, TaggedValue value,
                        ScriptInstance* tween) {
    return frame.callMethod<bool(ScriptInstance*, TaggedValue, TaggedValue, ScriptInstance*)>(
        Abc::TweenPlugin::Instance::Name::onInitTween, plugin, target, value, tween);
}
inline void killProps(CompiledFrame& frame, ScriptInstance* plugin, TaggedValue lookup) {
    frame.callMethod<TaggedValue(ScriptInstance*, TaggedValue)>(Abc::TweenPlugin::Instance::Name::killProps,
                                                                plugin, lookup);
}
inline void setChangeFactor(CompiledFrame& frame, ScriptInstance* plugin, double factor) {
    frame.callSetter<double>(Abc::TweenPlugin::Instance::Name::changeFactor, plugin, factor);
}

// new PropTween(target, property, start, change, name, isPlugin, nextNode, priority)
ScriptInstance* newPropTween(CompiledFrame& frame, TaggedValue target, String* property, double start,
                             double change, String* name, bool isPlugin, ScriptInstance* nextNode = nullptr,
                             int32_t priority = 0);

}  // namespace Tweening::bodies::calls
