// The accurate 8x8 integer inverse DCT of the JPEG decoder (dequantisation
// included) and the 16x16 one that doubles a block in both directions, each
// in three forms that give the same bytes: eight columns or rows at a time
// in AVX2 lanes, four in 32-bit vector lanes, and one at a time in plain
// integers. Each pass descales once, as libjpeg's do, its rounding offset
// carried in by the DC term: the first by 11 bits into 16 bits, the second
// by 18 bits into a sample of 0..255, both saturating. The samples of valid
// data are the library's own; only coefficients far out of range (corrupt
// data), where the library's range-limit table wraps, come out otherwise.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include <jpeglib.h>

// One block: 64 coefficients in natural order times the component's 16-bit
// multipliers, into eight rows of samples starting at `column`.
void idctIslowVector(const int16_t* coefficients, const int16_t* multipliers, uint8_t* const* rows, size_t column);
void idctIslowScalar(const int16_t* coefficients, const int16_t* multipliers, uint8_t* const* rows, size_t column);
// Only where idctAvx2Available() (the vector form elsewhere).
void idctIslowAvx2(const int16_t* coefficients, const int16_t* multipliers, uint8_t* const* rows, size_t column);

// One block into sixteen rows of sixteen samples starting at `column`.
void idct16x16Vector(const int16_t* coefficients, const int16_t* multipliers, uint8_t* const* rows, size_t column);
void idct16x16Scalar(const int16_t* coefficients, const int16_t* multipliers, uint8_t* const* rows, size_t column);
void idct16x16Avx2(const int16_t* coefficients, const int16_t* multipliers, uint8_t* const* rows, size_t column);

// The processor runs AVX2: the slots use those forms.
bool idctAvx2Available();

// The decoder's IDCT slot routines over the fastest form the processor
// runs (the component's dct_table holds the 16-bit multipliers).
void idctIslowSlot(j_decompress_ptr info, jpeg_component_info* component, JCOEFPTR block, JSAMPARRAY output,
                   JDIMENSION column);
void idct16x16Slot(j_decompress_ptr info, jpeg_component_info* component, JCOEFPTR block, JSAMPARRAY output,
                   JDIMENSION column);
