// Fixed-point arithmetic of the font and layout engines: 16.16 factors and
// 21.11 lengths (2048 = one pixel or one em). Every operation rounds to
// nearest with ties toward plus infinity and saturates instead of
// overflowing; a division by zero gives INT_MAX, or INT_MIN for a negative
// quotient, and never traps.
#pragma once

#include <cstddef>
#include <cstdint>

int32_t fixMul16(int32_t a, int32_t b);
int32_t fixDiv16(int32_t a, int32_t b);
int32_t fixMul11(int32_t a, int32_t b);
int32_t fixDiv11(int32_t a, int32_t b);
int32_t fixMulDiv(int32_t a, int32_t b, int32_t c);

// Bytes before the first 0 byte, at most `limit`; 0 for a null string.
size_t boundedLength(const char* text, size_t limit);
// -1 when `lengthA` < `lengthB`, else strncmp of the first `lengthB` bytes.
int boundedCompare(const char* a, size_t lengthA, const char* b, size_t lengthB);
// -1 for a null pointer, -2 when the destination is too small (nothing is
// copied), else copies the source and returns 0.
int checkedCopy(void* destination, size_t destinationSize, const void* source, size_t sourceSize);
