// The record of a bitmap fill (RColor of type Bitmap or PerspectiveBitmap):
// the fill's bitmap and
// matrix as the shape gives them, and, once the fill is prepared for a
// canvas, the level sampled, the routines chosen for it and the colour
// transform table. Paint threads share one record and only read it.
#pragma once

#include <cstdint>

#include "display/geometry/Matrix.h"
#include "render/software/ColorTransform.h"
#include "render/software/kernels/BitmapSampler.h"
#include "render/software/kernels/PerspectiveSpans.h"

class SBitmapCore;
struct ColorTransformTable;
struct SBitmapCoreHandle;

struct RBitmapFill {
    uint8_t mipLevel = 0;
    SBitmapCore* bitmap = nullptr;
    MATRIX matrix{};
    // Destination pixels to bitmap pixels, both 16.16, supplied by the
    // caller; and the same map onto the level sampled, made by prepare.
    MATRIX inverse{};
    MATRIX levelInverse{};
    // Held while the fill is prepared, with a lock on the pixels.
    SBitmapCoreHandle* pixelsHolder = nullptr;
    ColorTransform colourTransform;
    ColorTransformTable* ctTable = nullptr;  // owned
    BitmapSampleRun sampleRun = nullptr;
    BitmapCopyRun copyRun = nullptr;
    // What the span routines read; its source is the level sampled.
    BitmapSampler sampler;
    int32_t offsetX = 0;  // 16.16 sampling offsets of each run's first pixel
    int32_t offsetY = 0;
    // A perspective fill's map from destination pixels to the bitmap.
    PerspectiveMapping perspective{};
};
