// Area averaging of minified bitmap samples: each destination pixel is the
// weighted mean of the source pixels its footprint covers, from (u, v) to
// (u + extent u, v + extent v) in 16.16. Columns weigh 255 - (the 8-bit
// fraction of u) for the first, the fraction of the right edge for the last
// and 256 between (a one-column footprint takes the first weight); rows
// likewise, and a pixel of the first or last row weighs (column weight · row
// weight) >> 8, of an inner row its column weight.
//
// Source pixels beyond the bitmap are clamped to its edges, wrapped round, or
// left out, as the caller asks. Repeated source pixels are counted once with
// their multiplicity, so a footprint far larger than the bitmap costs no more
// than the bitmap itself.
#pragma once

#include <cstdint>

#include "render/software/SpanPixel.h"

struct BitmapSampler;
struct BitmapSource;

enum class FootprintEdges { Clamp, Wrap, InsideOnly };

struct FootprintSum {
    uint64_t lanes[4] = {};  // Σ channel · weight, span lane order
    uint64_t weight = 0;     // Σ weight
    bool anyWeighted = false;
};

// The footprint extents of a fill's samples: the larger of the per-pixel and
// per-row steps, per axis.
int64_t footprintExtentU(const BitmapSampler& sampler);
int64_t footprintExtentV(const BitmapSampler& sampler);

// Sums the footprint; pixels of alpha 0 count only with weighTransparent.
FootprintSum sumFootprint(const BitmapSource& source, int64_t u, int64_t v, int64_t extentU, int64_t extentV,
                          FootprintEdges edges, bool weighTransparent);
// The mean of a sum whose alpha sum is not 0 (false, out untouched,
// otherwise): sum / weight from a weight of 65536 up, else
// ((2^24 / weight) · sum) >> 24.
bool averageFootprint(const FootprintSum& sum, SpanPixel& out);

// The area-averaging sampler that minified smooth runs of fills with the
// higher-precision filter take: clamped or wrapped by the fill's clamp flag;
// a fill that paints opaquely leaves out transparent pixels. A footprint
// without alpha gives the pixel at (u >> 16, v >> 16), limited to the
// bitmap, when the fill is opaque or nothing weighed, else transparent black.
// Does nothing when neither extent passes one pixel.
void sampleBoxAverage(const BitmapSampler& sampler, int32_t uv[2], int32_t count, SpanPixel* out);
