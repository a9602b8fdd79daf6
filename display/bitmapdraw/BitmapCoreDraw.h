// Drawing a bitmap core into a canvas through a matrix, a colour transform
// and a blend mode, clipped to a rectangle of the canvas: what BitmapData's
// draw of a bitmap source, a pending source made real and a bitmap's scaled
// copy paint with. A whole bitmap drawn 1:1 at the origin with nothing
// else to apply is blended straight over the canvas; anything else is one
// bitmap-filled quad through the rasterizer.
#pragma once

#include <cstdint>

#include "display/geometry/Matrix.h"
#include "display/geometry/Rect.h"
#include "render/software/ColorTransform.h"

class Canvas;
class RenderHost;
class SBitmapCore;

struct BitmapDrawDescription {
    // Bitmap twips (20 a pixel) to canvas pixels in twips.
    MATRIX matrix;
    ColorTransform colorTransform;
    // Whether a blend mode was given, and the mode (SWF numbering: 1
    // normal .. 14 hardlight).
    bool hasBlend = false;
    uint8_t blendMode = 1;
};

// How a draw went, for its callers' tests.
enum class BitmapCoreDrawPath { Nothing, DirectCopy, Rasterized };

// Paints `source` into the canvas (which is locked here) within `clip`
// (canvas pixels), smoothed or not, at the anti-aliasing factor aa. The
// description's matrix is scaled in place to the sub-pixel grid of aa when
// the draw is rasterized. The host's content version chooses the fill
// matrix's arithmetic.
BitmapCoreDrawPath drawBitmapCoreToCanvas(RenderHost& host, Canvas& target, SBitmapCore& source,
                                          BitmapDrawDescription& description, const SRECT& clip, bool smoothing,
                                          int32_t aa);

// A bitmap's scaled copy: the pixels of `source` (a canvas of the
// bitmap's) resampled without smoothing into the whole of `copy`, whose size
// is the copy's. A displacement map drawn at another scale reads it.
void drawScaledCopy(RenderHost& host, Canvas& copy, Canvas& source, int32_t aa);
