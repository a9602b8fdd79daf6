// The runs of device fonts a text field keeps while it is painted for gpu
// mode: they are drawn afterwards, over the field's painted pixels, from
// the device's string cache rather than painted as glyph images.
#pragma once

#include <cstdint>
#include <vector>

#include "display/geometry/Rect.h"
#include "text/field/device/ECharFormat.h"

struct GpuTextRun {
    ECharFormat format;
    int swfVersion = 0;
    // The start of the baseline in sub-pixels of the paint.
    int64_t atX = 0;
    int64_t atY = 0;
    std::vector<uint16_t> codes;
    // Straight ARGB after the field's colour transform.
    uint32_t argb = 0;
    // The font's pixel size and its linear part on the target, per pixel.
    float linear[4] = {1, 0, 0, 1};
    // The field's view in sub-pixels of the paint: glyphs show only there.
    SRECT view = SRECT::empty();
};

struct GpuTextRuns {
    // Sub-pixels per pixel of the paint.
    int32_t antialiasFactor = 1;
    std::vector<GpuTextRun> runs;
};
