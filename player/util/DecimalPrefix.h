// The leading decimal integer of an 8-bit or UTF-16 text: an optional "-",
// then digits up to the first non-digit; no digits give 0. A run of digits
// too long for 32 bits wraps rather than overflowing.
#pragma once

#include <cstdint>

template <class Unit>
int32_t leadingDecimalValue(const Unit* text) {
    if (text == nullptr)
        return 0;
    const bool negative = *text == Unit('-');
    if (negative)
        text++;
    uint32_t value = 0;
    for (; *text >= Unit('0') && *text <= Unit('9'); text++)
        value = value * 10 + uint32_t(*text - Unit('0'));
    return int32_t(negative ? 0u - value : value);
}
