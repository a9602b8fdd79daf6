// The legacy model's readers of numbers in text. Each skips leading tabs,
// line feeds, carriage returns and spaces, then one optional sign. A failed
// parse returns 0 and leaves the result untouched (callers substitute NaN).
// In strict mode nothing may follow the number; in loose mode a number
// followed by other characters reads as what came before them.
#pragma once

#include <cstdint>

// Digits 0-9, a-z and A-Z below the radix (2..36), accumulated in 32-bit
// arithmetic that wraps. A loose parse needs at least one digit; text that
// ends right after the sign fails. Null text fails.
int parseIntRadix(const char* text, int32_t* result, int radix, bool strict);
int parseIntRadixUtf16(const char16_t* text, int32_t* result, int radix, bool strict);

// Decimal digits with an optional fraction and an optional exponent ("e" or
// "E", a sign, digits; none reads as 0). The value is the sum of each digit
// scaled by its power of ten (scaleByPowerOfTen), not correctly rounded.
// Fails when no digit stands before or after the point.
int parseDecimalNumber(const char* text, double* result, bool strict);
// The legacy text-to-number rule of content from SWF 6 on: "0x" starts a
// hexadecimal integer and a leading "0" an octal one; everything else is a
// decimal number. Strict: nothing may follow the number.
int parseLegacyNumber(const char* text, double* result);
