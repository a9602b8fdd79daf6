// Text fields script makes in a timeline (createTextField, and the
// measuring field of getTextExtent): the content's script-field character,
// the placement, and the field's own timeline and TextField object.
#pragma once

#include <cstdint>

#include "text/field/TextFormatGlue.h"

class CorePlayer;
class RichEdit;
class ScriptPlayer;
class ScriptThread;
class SObject;
struct NativeCallInfo;

// The field is placed `kScriptFieldDepthOffset` above the script's depth.
constexpr int32_t kScriptFieldDepthOffset = 0x4000;

struct ScriptFieldPlacement {
    const char* name = nullptr;
    int32_t depth = 0;
    // Non-zero: the new field masks the depths up to this one.
    uint16_t clipDepth = 0;
    // A field that lives for one native call gets no timeline or object.
    bool withTimeline = true;
};

// Places a new field of the content's script-field character (made when
// missing) under the timeline's node, removing what stood at the depth,
// and (withTimeline) gives it a timeline of its own whose object becomes a
// TextField.
// Null when the timeline has no node or the placement fails.
SObject* placeScriptTextField(CorePlayer* player, ScriptThread* timeline,
                              const ScriptFieldPlacement& placement);

// The content whose script-field character (and fonts) a field made in
// the timeline uses.
ScriptPlayer* scriptFieldContentOf(CorePlayer* player, ScriptThread* timeline);

// How records apply to fields for the running code: its version, and
// whether sizes above 126.8 points are capped.
TextFormatContext textFormatContextOf(const NativeCallInfo* call);
