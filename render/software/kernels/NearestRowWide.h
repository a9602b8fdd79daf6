// One-to-one rows of 32-bit bitmaps in 256-bit registers, for x86-64
// processors that have them (wideKernelsAvailable() tells; the build itself
// targets the baseline). Each routine handles the longest prefix of its row
// that fills whole steps of sixteen pixels and returns how many pixels that
// was; the caller's own loops finish the rest with the same values.
#pragma once

#include <cstdint>

#include "render/software/SpanPixel.h"

// The pixels of a bitmap row as SpanPixels, each byte widened to its lane.
// `below` is the same column of the row drawn next, fetched ahead.
int32_t wideNearestRowSpan(const uint8_t* pixels, const uint8_t* below, int32_t count, SpanPixel* out);
