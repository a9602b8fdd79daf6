// PackedFloat16: the 16-bit numbers of the per-glyph alignment values. Bit
// 15 is the sign, bits 14..10 the exponent e, bits 9..0 the mantissa m; the
// value is ±(m / 1024) × 2^(e − 16), and the code 0 stands for 0.
#pragma once

#include <cstdint>

struct PackedFloat16Result {
    uint16_t code;
    // 0 packed; −1 too small (code 0); 1 too large (no code, the caller
    // stores 0).
    int status;
};

PackedFloat16Result packFloat16(float value);
float unpackFloat16(uint16_t code);
