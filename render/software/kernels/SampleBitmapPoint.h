// The clamped fetch of one smoothed bitmap sample, for the pixels at the ends
// of clamped runs and for single anti-aliased edge pixels: bilinear while the
// fill is not minified (or when a transparent fill meets a bitmap whose
// border is transparent), with the sample and its neighbours limited to the
// bitmap; an area average of the pixels inside the bitmap otherwise.
#pragma once

#include <cstdint>

#include "render/software/SpanPixel.h"

class SBitmapCore;
struct BitmapSampler;

// (x, y) in 16.16. The fill's steps give the footprint; a fill that does not
// paint opaquely weighs transparent pixels too. A bitmap of no width or
// height reads opaque black, one without pixels transparent black.
void sampleBitmapPoint(SBitmapCore& core, int32_t x, int32_t y, SpanPixel& out, const BitmapSampler& fill);
