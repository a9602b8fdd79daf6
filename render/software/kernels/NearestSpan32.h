// Nearest sampling of 32-bit bitmaps by the vector unit, four pixels a step:
// the copy of one-to-one rows, and the gathering of scaled and rotated
// ones. For walks wholly inside the bitmap (the callers check).
#pragma once

#include <cstdint>

#include "render/bitmap/SBitmapCore.h"
#include "render/software/SpanPixel.h"
#include "render/software/kernels/BitmapSampler.h"

struct BitmapSource;
struct SampleWalk;

// Packed pixels, each ORed with orMask (0xFF000000 makes them opaque).
void nearestSpan32Packed(const BitmapSource& source, const SampleWalk& walk, uint32_t orMask, uint32_t* out);
// SpanPixels.
void nearestSpan32Wide(const BitmapSource& source, const SampleWalk& walk, SpanPixel* out);

// A run read one to one along a row of a 32-bit bitmap that has its pixels,
// wholly inside it: the run's first pixel, and the same column of the bitmap
// row drawn next (the run's own at the bottom), fetched ahead.
struct OneToOneRow32 {
    const uint8_t* pixels = nullptr;
    const uint8_t* below = nullptr;
};

// The row of the sampler's run of count pixels from uv when the run is such
// a one, else pixels null. The nearest routines try it first: the most
// common bitmap run goes straight to its loop, with the fewest tests.
inline OneToOneRow32 oneToOneRow32(const BitmapSampler& sampler, const int32_t uv[2], int32_t count) {
    const SBitmapCore& core = *sampler.source;
    const uint8_t* base = core.pixelBase();
    int32_t column = uv[0] >> 16;
    int32_t row = uv[1] >> 16;
    if (sampler.stepXX != 65536 || sampler.stepXY != 0 || core.format() != bm32Bit || !base || count <= 0 ||
        column < 0 || column > core.width() - count || row < 0 || row >= core.height()) {
        return {};
    }
    const uint8_t* pixels = base + int64_t(row) * core.rowBytes() + int64_t(column) * 4;
    return {pixels, row + 1 < core.height() ? pixels + core.rowBytes() : pixels};
}

// The pixels of such a row, packed and ORed with orMask, or as SpanPixels.
void nearestRow32Packed(OneToOneRow32 row, int32_t count, uint32_t orMask, uint32_t* out);
void nearestRow32Wide(OneToOneRow32 row, int32_t count, SpanPixel* out);
// `rows` such rows one under another, each read from the bitmap row below
// the one before (rowBytes further on) into the canvas row below
// (outStride words further on), packed and ORed with orMask: a block of
// rows painted alike costs one call. The last row fetches nothing ahead.
void nearestRows32Packed(const uint8_t* pixels, int64_t rowBytes, int32_t rows, int32_t count, uint32_t orMask,
                         uint32_t* out, int64_t outStride);
