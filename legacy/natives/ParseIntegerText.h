// parseInt's reading of text: the "0x" prefix, the octal rule and digits in
// a radix.
#pragma once

#include <cstdint>

// The integer the text starts with, or NaN. An optional sign (no blanks
// before it) followed by "0x" or "0X" loses the prefix and keeps the sign.
// Without `radix` the prefix selects 16, a text that is "0" followed only by
// the digits 0..7 selects 8, anything else 10. Then blanks (tab, line feed,
// carriage return, space), an optional sign and the digits below the radix
// are read up to the first other character. The radix must be 2..36.
double parseIntegerText(const char* text, const int32_t* radix);
