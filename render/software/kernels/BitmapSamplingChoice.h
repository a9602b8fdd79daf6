// The choices a bitmap fill makes when it is prepared for a canvas: which
// mip level to sample, whether to smooth, the sampling offsets of
// pixel-centre sampling, and the routines that sample or copy its runs.
#pragma once

#include <cstdint>

#include "render/software/kernels/BitmapSampler.h"

class SBitmapCore;
struct MATRIX;

// qualityFlags of a rasterizer that bitmap fills read.
enum BitmapQualityFlags : uint8_t {
    kQualitySmoothing = 1,        // smoothing allowed
    kQualityHigherPrecision = 4,  // area-average minified smooth runs
};

// The level to sample for an inverse matrix (16.16, destination pixels to
// bitmap pixels): while the matrix minifies by 2 or more and a smaller level
// of the bitmap exists, that level, with the inverse halved and mipLevel
// raised. Only 8-, 16- and 32-bit bitmaps have levels.
SBitmapCore* chooseMipLevel(SBitmapCore* bitmap, MATRIX& inverse, uint8_t& mipLevel);

struct BitmapSamplingChoice {
    bool smoothing;
    uint8_t sampleFlags;
    // 16.16 sampling offsets added to each run's first position.
    int32_t offsetX;
    int32_t offsetY;
    BitmapSampleRun sampleRun;
    BitmapCopyRun copyRun;  // null when runs cannot be copied straight
};

// What the fill's matrix, the bitmap's format, the fill style (clampFlags),
// the rasterizer's qualityFlags, the content's version and the canvas
// format make of it. Smoothing needs it allowed, asked for, and a matrix
// that does more than translate by whole pixels (an x scale within 1/4096 of
// 1 counts as none); a fill with a colour transform table copies nothing
// straight.
BitmapSamplingChoice chooseBitmapSampling(const MATRIX& inverse, int32_t bitmapFormat, uint8_t clampFlags,
                                          uint8_t qualityFlags, int32_t contentVersion, int32_t canvasFormat,
                                          bool hasColourTable);
