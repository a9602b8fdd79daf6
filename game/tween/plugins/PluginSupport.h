// What the plugins' bodies share: the base's sub-tweens and rounding.
#pragma once

#include "game/tween/TweenBodySupport.h"

namespace Tweening::bodies {

// addTween: a sub-tween of object[name] from start to end (a string end is
// relative); nothing for a null end or no change.
void addSubTween(CompiledFrame& frame, ScriptInstance* plugin, TaggedValue object, String* name, double start,
                 TaggedValue end, String* overwriteName);
// updateTweens: every sub-tween at the factor, from the last to the first.
void updateSubTweens(CompiledFrame& frame, ScriptInstance* plugin, double factor);
// int(value + 0.5) above 0, else int(value - 0.5): halves away from zero.
TaggedValue roundedHalfAway(CompiledFrame& frame, double value);

}  // namespace Tweening::bodies
