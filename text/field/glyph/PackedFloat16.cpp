#include "text/field/glyph/PackedFloat16.h"

#include <cmath>

PackedFloat16Result packFloat16(float value) {
    if (value == 0 || !std::isfinite(value))
        return {0, value == 0 ? 0 : 1};
    int exponent = 0;
    const float mantissa = std::frexp(value, &exponent);
    if (exponent + 16 < 0)
        return {0, -1};
    if (exponent + 16 >= 32)
        return {0, 1};
    const uint16_t sign = value < 0 ? 0x8000 : 0;
    const uint16_t digits = uint16_t(int(std::fabs(mantissa) * 1024.0f));
    return {uint16_t(sign | uint16_t(exponent + 16) << 10 | digits), 0};
}

float unpackFloat16(uint16_t code) {
    if (code == 0)
        return 0;
    const int exponent = (code >> 10) & 0x1F;
    const float magnitude = std::ldexp(float(code & 0x3FF) / 1024.0f, exponent - 16);
    return code & 0x8000 ? -magnitude : magnitude;
}
