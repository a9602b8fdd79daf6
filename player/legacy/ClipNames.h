// The names a clip answers besides its members: "_global", "_parent",
// "_root", level names, its children by instance name and the display
// properties. Member lookup and target paths share them.
#pragma once

#include <cstdint>

#include "legacy/ScriptAtom.h"

class CorePlayer;
class ScriptObject;
class ScriptThread;
class SObject;

// Climbs from the node towards `above` (the node above the root): to the
// parent while there is one and it is not `above`; a lock-root node of SWF 7
// or later content stops the climb unless the player ignores lock-root.
SObject* climbToRoot(CorePlayer& player, SObject* node, const SObject* above);

// The timeline a node plays as a clip (a level's or a sprite's), or null.
ScriptThread* clipTimelineOf(const SObject* node);

// The child of `node` of a clip kind (button, sprite, edit text) whose
// instance name is `name` under the root content's case rule, or null.
SObject* findChildByName(CorePlayer& player, const SObject* node, ScriptAtom name);

// For the clip object `clip` (whose members lacked `name`): 1 with *out set
// when the name answered, 0 when it answered "not found", -1 when the name
// is none of the clip's own names. `twin` is the case-sensitive lookup.
int lookupClipName(CorePlayer& player, ScriptObject* clip, ScriptAtom name, int version, bool accessible,
                   bool twin, ScriptAtom* out);
