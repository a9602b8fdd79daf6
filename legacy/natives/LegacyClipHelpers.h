// LegacyClipHelpers: what the clip, drawing, bitmap and colour natives
// share about clips: making a clip (an empty one or an exported symbol)
// under a timeline, a clip's bounds in another clip's space, points between
// a clip and the stage, the nine-slice grid a script sets, and the display
// node a clip value names.
#pragma once

#include <cstdint>

class CorePlayer;
class SCharacter;
class ScriptObject;
class ScriptPlayer;
class ScriptThread;
class SObject;
struct NativeCallInfo;

namespace LegacyClipHelpers {

// Script depths lie this far above the timeline's own objects.
constexpr int64_t kScriptDepthOffset = 0x4000;

enum CreateMode { kEmptyClip = 0, kLibrarySymbol = 1 };
enum BoundsMode { kWithStrokes = 0, kWithoutStrokes = 1 };
enum PointMode { kLocalToGlobal = 0, kGlobalToLocal = 1 };

// The content's character of every empty clip script makes (id 65530, an
// empty sprite), made on first use; null when it cannot be made.
SCharacter* emptyClipCharacter(ScriptPlayer* content);
// The timeline of a node just placed under `parent`: the one its placement
// started, else a new one of the parent's content (a character with no
// frames of its own).
ScriptThread* timelineOfNew(CorePlayer* player, ScriptThread* parent, SObject* node);
// kEmptyClip: (name, depth); kLibrarySymbol: (symbol, name, depth[, init
// object]). The result is the new clip for root content of SWF 6 and later.
// The offset depth is computed in 64 bits: one outside the int32 depths
// places nothing.
void createClip(NativeCallInfo* call, CreateMode mode, ScriptThread* parent);
// A copy of the clip beside it: its character, placement and colour at
// the list depth, named `name`, with the init object's members; null for
// a level's root, a clip without a node or a depth past the clip depths.
ScriptThread* duplicateClip(NativeCallInfo* call, ScriptThread* clip, const char* name, int64_t depth,
                            ScriptObject* initObject);
// ([target clip]): an object of xMin, xMax, yMin, yMax in pixels.
void getBounds(NativeCallInfo* call, BoundsMode mode);
// (point object): its x and y converted in place.
void convertPoint(NativeCallInfo* call, PointMode mode);
// ([rectangle object]): sets or removes the node's grid; the result says
// whether the grid can apply.
void setScale9GridFromObject(SObject* node, NativeCallInfo* call);

}  // namespace LegacyClipHelpers

class ScriptAtom;
// A movie clip, or a target path from the calling timeline that the running
// code may reach: its display node, else null.
SObject* legacyDisplayNodeOf(NativeCallInfo* call, ScriptAtom value);
