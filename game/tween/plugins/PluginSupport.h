// What the plugins' bodies share: the base's sub-tweens, rounding, and the
// set-up of a plugin class.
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
// class C extends ... at script level, the chain's names Object first.
void defineScriptClass(CompiledFrame& frame, ScriptInstance* global, uint32_t classId, uint32_t bindName,
                       std::initializer_list<uint32_t> chain);

}  // namespace Tweening::bodies
