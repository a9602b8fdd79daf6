// Float curves stepped eight at a time in 256-bit registers, for x86-64
// processors that have them (the caller asks wideKernelsAvailable() first;
// the build itself targets the baseline).
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define TILERUNNER_WIDE_CURVE_STEPS 1

struct RActiveEdge;

// Eight float curves stepped through the `count` rows after row y, each
// as its own walk steps it row by row: a lane whose y has reached the row,
// or whose steps have run out, stays. Curve i's rounded x on row y + k goes
// to xs[i * stride + k] (k = 0 the x it comes in with); each record is left
// as stepped to the last row.
void stepEightFloatCurves(RActiveEdge* const* eight, int32_t y, int32_t count, int32_t* xs, size_t stride);
// The same for sixteen, curve i's x to xs[i * stride + k].
void stepSixteenFloatCurves(RActiveEdge* const* sixteen, int32_t y, int32_t count, int32_t* xs, size_t stride);
#endif
