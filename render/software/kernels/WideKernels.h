// The span loops of the compositing hot paths in 256-bit registers, for
// x86-64 processors that have them (chosen at run time: the build itself
// targets the baseline). Each routine handles the longest prefix of its span
// that fills whole steps and returns how many pixels that was; the caller's
// own loops (128-bit, then scalar) finish the rest. Every step computes the
// bytes of the callers' scalar formulas, lanes above 255 included.
#pragma once

#include <cstdint>

#include "render/software/SpanPixel.h"
#include "render/software/kernels/PackedBlend.h"

struct PackedMember;

// Whether the callers use the routines below: this processor runs them and
// TILERUNNER_NARROW_KERNELS is unset, "" or "0" (set, as in the tests' narrow
// runs, the 128-bit and portable loops run alone, as on processors without
// these registers). False where they are not built (every routine then does
// nothing and returns 0, or null). Every caller asks this before calling one.
bool wideKernelsAvailable();

int32_t wideReadRow8888(const uint32_t* src, int32_t count, uint16_t opaqueAlpha, SpanPixel* out);
// Bilinear samples of a 32-bit bitmap along one row (lower neighbours from
// the next row, right neighbours the next pixel), x moving by stepX, eight a
// step: the bytes of BilinearSpan's loops.
int32_t wideBilinearAlongRow(const uint8_t* row, int32_t rowBytes, uint32_t x, int32_t stepX, uint32_t y,
                             int32_t count, uint32_t* out);
int32_t wideBilinearAlongRow(const uint8_t* row, int32_t rowBytes, uint32_t x, int32_t stepX, uint32_t y,
                             int32_t count, SpanPixel* out);
int32_t wideWriteRow8888(const SpanPixel* pixels, int32_t count, uint32_t opaqueBits, uint32_t* dst);
int32_t wideCompositeOver(const SpanPixel* src, SpanPixel* dst, int32_t count);
int32_t wideCompositeAdd(const SpanPixel* src, SpanPixel* dst, int32_t count);
// 32-bit premultiplied source pixels over the buffer as a transparent
// bitmap drawn one to one composites them: an opaque pixel replaces the
// buffer's, a clear one leaves it, others add (d · (256 − alpha)) >> 8.
int32_t wideOverPixels32(const uint32_t* src, SpanPixel* dst, int32_t count);
// Lanes times multiplier >> 8, for multipliers 0..256.
int32_t wideScaleLanes(SpanPixel* pixels, int32_t count, int32_t multiplier);
// Over of source pixels straight into a 32-bit row (opaqueBits is ORed
// into every row pixel read, as a row that reads back opaque).
int32_t wideOverIntoRow(const SpanPixel* src, uint32_t* row, int32_t count, uint32_t opaqueBits);
// The loops of the packed blends (PackedBlend.h): aligned stores of eight
// pixels, thirty-two a step, masked stores for the pixels before and after.
PackedBlendLoop widePackedBlendLoop(PackedBlend op, bool constantSource, bool constantDestination);
// The packed group (PackedGroup.h): aligned stores of eight pixels, masked
// stores for the pixels before and after; answers count.
int32_t widePackedGroupOver(const PackedMember* members, int memberCount, int32_t multiplier,
                            PackedPixels below, uint32_t* out, int32_t count);
