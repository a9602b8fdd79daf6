// The floating-point span of radial and focal gradients in 128-bit
// registers, which every x86-64 processor has: the terms stepped one pixel
// at a time as FocalRow::advance does, the square roots two at a time, the
// spreads, ramp lookups, dither and floors four pixels a step, lane by lane,
// to the bytes of radialFloatPixel. The 256-bit steps leave it their last
// pixels; processors without those take it for whole spans.
#pragma once

#include <cstdint>

#include "render/software/SpanPixel.h"
#include "render/software/kernels/FocalTerms.h"

struct RGradient;

// Pixels x, x + 1, ... of row y from the terms at x, as many of `count` as
// fill whole steps; returns how many that was and leaves `row` at the pixel
// after them. Returns 0 where the routine is not built.
int32_t radialFloatRunFour(const RGradient& g, FocalRow& row, int32_t x, int32_t count, int32_t y,
                           SpanPixel* out);
