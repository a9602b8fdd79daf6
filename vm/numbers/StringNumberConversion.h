// Numbers as VM strings and VM strings as numbers: the string-making side of
// the conversions in NumberConversion.h, which work on plain buffers. The
// results are 8-bit strings of the core's collector; a one-character result
// below 128 is the core's shared string.
#pragma once

#include <cstdint>

#include "vm/numbers/NumberConversion.h"

namespace Nerith {

class AvmCore;
class String;

// ECMAScript ToString of a number (kNumberFormatNormal, precision 15 for
// every VM caller) and the fixed, precision and exponential forms, under the
// running code's compatibility flags. Null when the precision is out of
// range for the mode; callers range-check first with their own errors.
String* convertDoubleToString(AvmCore* core, double value, NumberFormatMode mode, int32_t precision);

// value in radix 2..36 (read as unsigned with unsignedMode); null for any
// other radix.
String* integerToString(AvmCore* core, int32_t value, int32_t radix, bool unsignedMode);
// The decimal text of value.
String* intToDecimalString(AvmCore* core, int32_t value, bool unsignedMode);

// The integer part of a finite value in radix 2..36 ("0" below 1); null for
// any other radix. Callers reject NaN and the infinities first.
String* convertDoubleToStringRadix(AvmCore* core, double value, int32_t radix);

// The text of a string as the conversions read it (no copy).
TextView textViewOf(const String* string);

// ECMAScript ToNumber of a string: white space alone is 0, then decimal and
// "0x" integer forms, else NaN.
double stringToNumber(const String* string);

}  // namespace Nerith
