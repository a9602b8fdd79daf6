// The accurate 8x8 integer inverse DCT of the JPEG decoder (dequantisation
// included), in two forms that give the same bytes: four columns or rows
// at a time in 32-bit vector lanes, and one at a time in plain integers.
// Both descale with saturation: the first pass rounds off 11 bits into 16
// bits, the second 16 bits into 16 bits, adds 512 and rounds off 2 bits into
// a sample of 0..255. libjpeg's own routine range-limits instead, so a
// sample may differ from it by one level.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include <jpeglib.h>

// One block: 64 coefficients in natural order times the component's 16-bit
// multipliers, into eight rows of samples starting at `column`.
void idctIslowVector(const int16_t* coefficients, const int16_t* multipliers, uint8_t* const* rows, size_t column);
void idctIslowScalar(const int16_t* coefficients, const int16_t* multipliers, uint8_t* const* rows, size_t column);

// The decoder's IDCT slot routine over idctIslowVector (the component's
// dct_table holds the 16-bit multipliers).
void idctIslowSlot(j_decompress_ptr info, jpeg_component_info* component, JCOEFPTR block, JSAMPARRAY output,
                   JDIMENSION column);
