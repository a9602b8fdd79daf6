// Nearest sampling along one row of a 32-bit bitmap in 256-bit registers,
// for x86-64 processors that have them (wideKernelsAvailable() tells; the
// build itself targets the baseline). Each routine handles the longest
// prefix of its run that fills whole steps and returns how many pixels that
// was; the caller's own loops finish the rest with the same values. The
// callers check that every sample lies inside the bitmap.
#pragma once

#include <cstdint>

#include "render/software/SpanPixel.h"

// The pixels of a bitmap row read one to one, `below` being the same column
// of the row drawn next, fetched ahead: packed and ORed with orMask, thirty-
// two a step and then eight; as SpanPixels, sixteen a step and then four.
int32_t wideNearestRowPacked(const uint8_t* pixels, const uint8_t* below, int32_t count, uint32_t orMask,
                             uint32_t* out);
int32_t wideNearestRowSpan(const uint8_t* pixels, const uint8_t* below, int32_t count, SpanPixel* out);
// The pixels at columns (u + i · du) >> 16 of a row (u and du 16.16,
// wrapping round as 32-bit values do) as SpanPixels, eight a step.
int32_t wideNearestAlongRow(const uint8_t* row, uint32_t u, uint32_t du, int32_t count, SpanPixel* out);
