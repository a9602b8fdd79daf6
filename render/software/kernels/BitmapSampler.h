// The span routines of bitmap fills. A bitmap fill paints a shape with the
// pixels of a bitmap seen through an inverse matrix: its painters map the
// first pixel of a run into bitmap space (16.16 coordinates u, v), cut the
// run where the bitmap repeats or where clamped edges need care
// (BitmapRunWalker), and hand each piece to one routine of this file. The
// routines walk the bitmap with a constant step per destination pixel and
// either produce SpanPixels for blending (the samplers) or write canvas
// pixels directly (the copiers, for opaque fills without colour transform).
//
// Every routine checks its run against the bitmap once: a run whose samples
// all lie inside takes the straight loops; any other has each sample clamped
// to the bitmap, so no routine reads outside the pixels whatever its caller
// computed. A bitmap without pixels reads as transparent black.
//
// Paint threads call the routines at once on the same bitmap; they only
// read it.
#pragma once

#include <cstdint>

#include "render/software/RColor.h"
#include "render/software/SpanPixel.h"
#include "render/software/SpanTables.h"

class SBitmapCore;

// sampleFlags of a bitmap fill.
enum BitmapSampleFlags : uint8_t {
    kSampleSmooth = 1,          // bilinear sampling
    kSamplePixelCentre = 2,     // samples at pixel centres (content 8 and later)
    kSampleHigherPrecision = 4  // minified smooth runs are area-averaged
};

// clampFlags of a bitmap fill: the SWF bitmap fill style (0x40 to 0x43).
enum BitmapClampFlags : uint8_t {
    kClampEdges = 1,   // clamp instead of repeat
    kNoSmoothing = 2,  // smoothing not requested
    kBitmapFillStyle = 0x40,
};

// What the routines read of a bitmap fill.
struct BitmapSampler {
    // The fill: its blendMode (0 paints opaquely) is read at each call, since
    // the layer compositor changes it while it paints.
    const RColor* fill = nullptr;
    // The bitmap sampled: the fill's bitmap or one of its mip levels.
    SBitmapCore* source = nullptr;
    // Change of u and v per destination pixel along the row, 16.16.
    int32_t stepXX = 0;
    int32_t stepXY = 0;
    // Change of u and v per destination row, 16.16.
    int32_t stepYX = 0;
    int32_t stepYY = 0;
    uint8_t sampleFlags = 0;
    uint8_t clampFlags = kBitmapFillStyle;

    bool clamps() const { return (clampFlags & kClampEdges) != 0; }
    // The fill's blendMode is 0 (a sampler without fill counts as opaque).
    bool paintsOpaquely() const { return !fill || fill->blendMode == kFillOpaque; }
    bool smooths() const { return (sampleFlags & kSampleSmooth) != 0; }
};

// routine(sampler, uv, count, out): count pixels from the 16.16 position uv,
// stepping (stepXX, stepXY) per pixel; uv is left one step past the last
// pixel. Samplers write count (at most kMaxSpan) SpanPixels; copiers write
// count canvas pixels of the current row (16-bit or 32-bit) from `out` on.
using BitmapSampleRun = void (*)(const BitmapSampler& sampler, int32_t uv[2], int32_t count, SpanPixel* out);
using BitmapCopyRun = void (*)(const BitmapSampler& sampler, int32_t uv[2], int32_t count, void* out);

// Slots per bitmap format (BitmapFormat ids 0 to 6).
constexpr int kBitmapFormatSlots = 7;

// Indexed by bitmap format. The palette formats of fewer than 8 bits are
// sampled like the others; texture and video bitmaps (format 6) have no
// routine (null), so the fill preparation treats them as unusable.
extern const BitmapSampleRun gBitmapSamplers[kBitmapFormatSlots];
extern const BitmapSampleRun gSmoothBitmapSamplers[kBitmapFormatSlots];
// [canvas format][bitmap format]; null where no direct copy exists.
extern const BitmapCopyRun gDirectBitmapCopiers[kCanvasFormatCount][kBitmapFormatSlots];
// Smoothed copies into 32-bit canvases; only 32-bit bitmaps have one.
extern const BitmapCopyRun gDirectSmoothCopiers[kBitmapFormatSlots];

// Each routine reads the sampled core in its own format (a mip level of an
// 8-bit or 16-bit bitmap is a 32-bit core), with the loops of that format.

// Nearest-neighbour sampling: the pixel at (u >> 16, v >> 16).
void sampleNearest(const BitmapSampler& sampler, int32_t uv[2], int32_t count, SpanPixel* out);
// Bilinear sampling: the four pixels from (u >> 16, v >> 16), the right
// neighbour of the last column being column 0 and the lower neighbour of the
// last row row 0, weighted by the 8-bit fractions of u and v. A minified run
// of a fill with the higher-precision filter is area-averaged instead.
void sampleBilinear(const BitmapSampler& sampler, int32_t uv[2], int32_t count, SpanPixel* out);

// Direct copies, nearest sampling. Into 16-bit canvases colours are cut to
// 5 bits without dithering (16-bit pixels are copied as they are); into
// 32-bit canvases a fill that paints opaquely writes alpha 255.
void copyNearestTo555(const BitmapSampler& sampler, int32_t uv[2], int32_t count, void* out);
void copyNearestTo8888(const BitmapSampler& sampler, int32_t uv[2], int32_t count, void* out);
// copyNearestTo8888 on `rows` rows at once, row k from uv + k · (stepYX,
// stepYY) into out + k · outStride words, when every row reads a 32-bit
// bitmap one to one and each row the bitmap row below the one before.
// Answers the rows copied: those from the first down to the bitmap's last,
// or 0 where the rows are not such (the caller copies them row by row).
int32_t copyNearestRowsTo8888(const BitmapSampler& sampler, const int32_t uv[2], int32_t count, int32_t rows,
                              uint32_t* out, int64_t outStride);
// The bilinear rule written as 32-bit pixels, alpha interpolated too.
void copyBilinearTo8888(const BitmapSampler& sampler, int32_t uv[2], int32_t count, void* out);
