// StageCamera: what a stage keeps of the mapping from its content (twips)
// to the stage surface's sub-pixels besides the stage matrix itself: the
// anti-aliasing factor the matrix was made for, the scale settings that
// feed it and the rasterizer flags that go with it.
#pragma once

#include <cstdint>

#include "display/geometry/Rect.h"

struct StageCamera {
    // Scale modes (the low four bits of the mode word).
    static constexpr uint32_t kShowAll = 0;
    static constexpr uint32_t kNoBorder = 1;
    static constexpr uint32_t kExactFit = 2;
    static constexpr uint32_t kNoScale = 3;
    static constexpr uint32_t kScaleModeMask = 0xf;
    // Alignment bits; neither of a pair centres.
    static constexpr uint32_t kAlignLeft = 0x10;
    static constexpr uint32_t kAlignRight = 0x20;
    static constexpr uint32_t kAlignTop = 0x40;
    static constexpr uint32_t kAlignBottom = 0x80;
    // The view's own origin anchors the content's top-left corner.
    static constexpr uint32_t kOriginMode = 0x100;

    // Rasterizer flags.
    static constexpr uint32_t kSmoothEdges = 0x1;
    static constexpr uint32_t kLinearColour = 0x4;

    // While set, a call with the current factor leaves the matrix alone.
    bool frozen = false;
    // The stage's own scale (used when nothing scales the content) and the
    // content's scale.
    float stageScale = 1.0f;
    float contentScale = 1.0f;
    bool smoothingOff = false;
    bool linear = false;
    // Sub-pixels per pixel (1, 2, 4, 8 or 16); 0 before the first call.
    int32_t factor = 0;
    uint32_t rasterizerFlags = 0;
    // The matrix changed since the rasterizer last took it.
    bool matrixIsNew = false;
    // Letterboxing of a full-screen view: 1 and no offsets otherwise.
    float letterboxScale = 1.0f;
    int32_t letterboxOffsetX = 0;
    int32_t letterboxOffsetY = 0;
    // How much the platform scales the stage on screen; 1 when it does not.
    float displayScale = 1.0f;
};
