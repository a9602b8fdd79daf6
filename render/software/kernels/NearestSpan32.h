// Nearest sampling of 32-bit bitmaps by the vector unit, four pixels a step:
// the copy of one-to-one rows, and the gathering of scaled and rotated
// ones. For walks wholly inside the bitmap (the callers check).
#pragma once

#include <cstdint>

#include "render/software/SpanPixel.h"

struct BitmapSource;
struct SampleWalk;

// Packed pixels, each ORed with orMask (0xFF000000 makes them opaque).
void nearestSpan32Packed(const BitmapSource& source, const SampleWalk& walk, uint32_t orMask, uint32_t* out);
// SpanPixels.
void nearestSpan32Wide(const BitmapSource& source, const SampleWalk& walk, SpanPixel* out);
