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
// list.indexOf(object) != -1
bool contains(Nerith::ArrayObject* list, ScriptInstance* object);

}  // namespace Tweening::bodies
