// What SimpleTween's and FullTween's bodies share: the ease call, the
// channel writes of a render and the plugin event relay.
#pragma once

#include "game/tween/TweenBodySupport.h"

namespace Tweening::bodies {

// typeof value == "function"
bool isFunction(CompiledFrame& frame, TaggedValue value);
// Number(_ease(time, 0, 1, duration))
double ease(CompiledFrame& frame, ScriptInstance* tween, double time, double duration);
// target[property] = start + ratio * change for every channel of the tween.
void writeChannels(CompiledFrame& frame, ScriptInstance* tween);
// SimpleTween.onPluginEvent(type, tween), as a Boolean.
bool onPluginEvent(CompiledFrame& frame, ScriptInstance* simpleTweenClass, const char* type,
                   ScriptInstance* tween);
// A zero-length tween's raw times: at or past its end a first or repeated
// time 0 forces the render; before its start (the tween goes inactive) a
// move back across it forces the render and completes when it came from
// past the end.
void rawTimeAtEnd(ScriptInstance* tween, double time, bool& force);
void rawTimeBeforeStart(ScriptInstance* tween, double time, bool& force, bool& complete);
// vars.onStart(...vars.onStartParams), when given.
void callOnStart(CompiledFrame& frame, ScriptInstance* tween);
// The end of a render that completed the tween, unless a callback killed
// it: the plugins hear "onComplete", then complete(true).
void completeRender(CompiledFrame& frame, ScriptInstance* tween, bool suppressEvents);
// Unlinks a channel from the tween's list; the head moves on when it was
// the head. The channel's own links stay.
void unlinkChannel(ScriptInstance* tween, ScriptInstance* channel);
// The vars of a delayed call: {delay, onComplete, onCompleteParams,
// immediateRender: false, useFrames, overwrite: 0}.
ScriptInstance* delayedCallVars(CompiledFrame& frame, double delay, ScriptInstance* onComplete,
                                ScriptInstance* onCompleteParams, bool useFrames);
// vars.vars for a wrapper (vars.isGSVars), else vars.
TaggedValue unwrapped(CompiledFrame& frame, TaggedValue vars);
// The vars of a "from" tween, changed in place: unwrapped, runBackwards
// set, and immediateRender set unless given.
TaggedValue fromTweenVars(CompiledFrame& frame, TaggedValue vars);
// The bodies of the static to() and from() of both tween classes:
// new C(target, duration, vars), for from() with fromTweenVars(vars).
ScriptInstance* newTween(MethodEnv* env, ScriptInstance* tweenClass, TaggedValue target, double duration,
                         TaggedValue vars);
ScriptInstance* newFromTween(MethodEnv* env, ScriptInstance* tweenClass, TaggedValue target, double duration,
                             TaggedValue vars);
// list.indexOf(object) != -1
bool contains(Nerith::ArrayObject* list, ScriptInstance* object);

}  // namespace Tweening::bodies
