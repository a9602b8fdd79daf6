// ASCII case mapping of single bytes or units: only A..Z and a..z change,
// whatever the code page or encoding around them.
#pragma once

#include <cstdint>

constexpr uint32_t asciiToLower(uint32_t c) {
    return c >= 'A' && c <= 'Z' ? c | 0x20 : c;
}

constexpr uint32_t asciiToUpper(uint32_t c) {
    return c >= 'a' && c <= 'z' ? c & ~0x20u : c;
}
