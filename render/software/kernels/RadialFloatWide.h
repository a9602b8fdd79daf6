// The floating-point span of radial and focal gradients in 256-bit
// registers, for x86-64 processors that have them (wideKernelsAvailable()
// tells; the build itself targets the baseline). The terms are stepped one
// pixel at a time as FocalRow::advance does, so they hold the same doubles;
// the square roots, spreads, ramp lookups, dither and floors then go eight
// pixels a step, lane by lane, to the bytes of radialFloatPixel.
#pragma once

#include <cstdint>

#include "render/software/SpanPixel.h"
#include "render/software/kernels/FocalTerms.h"

struct RGradient;

// Pixels x, x + 1, ... of row y from the terms at x, as many of `count` as
// fill whole steps; returns how many that was and leaves `row` at the pixel
// after them. Returns 0 where the routine is not built.
int32_t wideRadialFloatRun(const RGradient& g, FocalRow& row, int32_t x, int32_t count, int32_t y,
                           SpanPixel* out);
