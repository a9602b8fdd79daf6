// The VM's conversions between numbers and text, on plain buffers:
// ECMAScript ToString of numbers and the fixed, precision and exponential
// forms of the Number class; integers in any radix from 2 to 36; ToNumber of
// strings, parseFloat and parseInt. The VM-string entry points wrap these.
#pragma once

#include <cstdint>

#include "vm/strings/TextView.h"

namespace Nerith {

// Bits of the running code's compatibility flags that change conversions.
// Prefix-mode decimal parsing stops at the end of the number ("1.2.3" reads as
// 1.2); when clear, a second point restarts the fraction ("1.2.3" is 12.3).
constexpr uint32_t kCompatDecimalParsing = 1u << 4;
// Fixed-point printing of a value below 1 rounds only when some of the places
// are left for digits after the leading zeros (0.0006 to 2 places is "0.00",
// not "0.01"), and a 0-place result has no point ("0" for 0.5, not "1.").
constexpr uint32_t kCompatFixedPointPrinting = 1u << 5;

// ---- Number to text ----------------------------------------------------------

enum NumberFormatMode : int32_t {
    // ECMAScript ToString; numbers of 10^21 and above keep at most `precision`
    // significant digits (the VM passes 15).
    kNumberFormatNormal = 0,
    // `precision` digits after the point.
    kNumberFormatFixed = 1,
    // `precision` significant digits.
    kNumberFormatPrecision = 2,
    // Exponential notation with `precision` digits after the point.
    kNumberFormatExponential = 3,
};

// Precision range: 0 .. kMaxFormatPrecision, at least 1 for the normal and the
// precision modes (the callers range-check with their own errors).
constexpr int32_t kMaxFormatPrecision = 21;
// Enough for every result of formatDouble, with its terminating NUL.
constexpr uint32_t kDoubleTextCapacity = 380;

// Writes the NUL-terminated text of value into out (kDoubleTextCapacity
// bytes) and returns its length; 0 when the precision is out of range.
uint32_t formatDouble(double value, NumberFormatMode mode, int32_t precision, uint32_t compatibilityFlags,
                      char* out);
// The same text by the general route alone: the standard library's digits
// (and the exact ones where it rounds ties otherwise), without the shortcuts
// that formatDouble takes where they give the same text. For the tests that
// hold the shortcuts to it.
uint32_t formatDoubleByGeneralRoute(double value, NumberFormatMode mode, int32_t precision,
                                    uint32_t compatibilityFlags, char* out);

// Buffer sizes of the integer printers' callers: any radix, and decimal.
constexpr int32_t kIntegerTextCapacity = 65;
constexpr int32_t kDecimalIntegerTextCapacity = 12;

// Writes value in radix 2..36 (digits 0-9 then a-z) into the end of buffer,
// NUL-terminated, and returns a pointer to its first character; `length` is the
// buffer size on entry and the text length on return. With unsignedMode the
// value is read as a uint32_t. Null for a radix outside 2..36 or a buffer too
// small for the text.
char* convertIntegerToText(int32_t value, char* buffer, int32_t& length, int32_t radix, bool unsignedMode);

// Enough for the integer part of every finite double in radix 2, with a sign
// and the terminating NUL.
constexpr uint32_t kDoubleRadixTextCapacity = 1026;

// The integer part of a finite value in radix 2..36 ("0" when |value| < 1; the
// fraction is dropped) into out (kDoubleRadixTextCapacity bytes),
// NUL-terminated; returns the length, or 0 for a radix outside 2..36.
uint32_t formatDoubleRadix(double value, int32_t radix, char* out);

// ---- Text to number ----------------------------------------------------------

// The index of the first unit at or after index that is not white space
// (9..13, 32, U+2000..U+200B, U+2028, U+2029, U+205F, U+3000).
uint32_t skipSpaces(TextView text, uint32_t index);
// Skips one '+' or '-' at index, if there is one, and tells which.
uint32_t handleSign(TextView text, uint32_t index, bool& negative);
// 0..35 for 0-9, a-z and A-Z; -1 for every other unit.
int32_t digitValue(char16_t unit);

// Decimal parsing, correctly rounded. Strict mode (ToNumber) requires the whole
// text to be the number, with white space around it (white space alone reads
// as 0); prefix mode (parseFloat) takes the longest leading number. Also reads
// "Infinity" with a sign. A 0 unit inside the digits ends the text.
bool convertStringToDouble(TextView text, double& value, bool strict, uint32_t compatibilityFlags);

// parseInt's digits: radix 0 is automatic ("0x" selects 16, else 10). NaN for a
// radix outside 2..36 or no digits; in strict mode also for anything but white
// space after the digits.
double parseIntDigits(TextView text, int32_t radix, bool strict);

// ECMAScript ToNumber of a string: empty is 0, then decimal, then integer forms
// such as "0x1A"; NaN otherwise.
double convertStringToNumber(TextView text);

}  // namespace Nerith
