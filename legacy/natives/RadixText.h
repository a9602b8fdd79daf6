// Numbers written in a radix, as Number's and the conversion natives'
// toString(radix) write them.
#pragma once

#include <cstdint>

// The radix a script asked for, or 10 when it is outside 2..36.
int32_t normalizeRadix(double radix);
// A new text (systemMalloc): radix 10 writes the number as every legacy
// number is written; any other radix writes its integer part, wrapped to 32
// bits as integer conversions wrap, in lower-case digits with a leading
// minus.
char* numberToRadixText(double value, int32_t radix);
