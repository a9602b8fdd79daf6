// The record of a shader fill (RColor of type Shader): the fill's matrix as
// the shape gives it, the map from destination pixels into the program's
// space, the colour transform and, once the fill is prepared, its table.
// Paint threads share one record and only read it; each runs the job
// through its own slot.
#pragma once

#include "display/geometry/Matrix.h"
#include "render/software/ColorTransform.h"

class ShaderJob;
struct ColorTransformTable;

struct RShaderFill {
    MATRIX matrix{};
    // Destination pixels to the program's coordinates, both 16.16,
    // supplied by the caller.
    MATRIX inverse{};
    ColorTransform colourTransform;
    ColorTransformTable* ctTable = nullptr;  // owned while prepared
    ShaderJob* job = nullptr;                // not owned; none writes nothing
};
