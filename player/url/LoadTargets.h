// The clip a load's target value names: a clip path (a legacy string) looked
// up under the root clip of the load's context.
#pragma once

#include "legacy/ScriptAtom.h"

class CorePlayer;
class ScriptThread;
class SecurityContext;

// Null when the value is no string or names no clip.
ScriptThread* clipOfLoadTarget(CorePlayer* player, ScriptAtom target, SecurityContext* context);
