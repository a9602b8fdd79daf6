// The display list's colour transform as the GPU render interface takes
// it.
#pragma once

#include "render/gpu/interface/GpuDrawRecords.h"
#include "render/software/ColorTransform.h"

inline GpuColorTransform gpuColorTransform(const ColorTransform& c) {
    GpuColorTransform t;
    t.flags = c.kind;
    t.alpha = {c.alphaMultiplier, c.alphaOffset};
    t.red = {c.redMultiplier, c.redOffset};
    t.green = {c.greenMultiplier, c.greenOffset};
    t.blue = {c.blueMultiplier, c.blueOffset};
    return t;
}
