// The GPU twins of a node's filters run one after the other over a texture
// of its pixels, shared by the objects composited from a surface of their
// own and by 3D objects, whose flat bitmap is filtered before it is
// projected (as the cpu mode filters it).
#pragma once

#include "display/geometry/Rect.h"
#include "render/gpu/filters/GPUFilter.h"

class GLRenderInterface;
class SObject;

enum class GpuFilterOutcome {
    // No filter ran (none has a twin, or a pass could not be drawn): the
    // pixels are to be shown unfiltered.
    kUnfiltered,
    // The output lies in the filter targets' latest() at the new
    // sourceBounds; out was moved and sized to it.
    kFiltered,
    // A filter left nothing.
    kNothing,
};

// Runs the node's filters over sourceBounds of the source; out is where
// those pixels stand. A filter without a twin (the shader filter, which
// content cannot set: its shaders never compile) is left out and a chain
// whose pass cannot be drawn gives up; each is reported once on standard
// error.
GpuFilterOutcome runGpuFilterChain(GLRenderInterface& ri, SObject& node, GpuFilterSource& source,
                                   SRECT& sourceBounds, PassRect& out);
