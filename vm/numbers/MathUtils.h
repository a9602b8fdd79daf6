// Small numeric helpers shared by the VM: float-to-integer conversions that
// never invoke undefined behaviour, the classification tests of ECMAScript
// and ToInteger.
#pragma once

#include <cmath>
#include <cstdint>

namespace Nerith {

// Float-to-integer conversions behave as on 32-bit ARM: NaN gives 0 and values
// out of range saturate at the nearest bound. A bare cast of such a value is
// undefined in C++, so every conversion of a double that may be out of range
// goes through these.
inline int32_t saturatingDoubleToInt32(double value) {
    if (std::isnan(value)) {
        return 0;
    }
    if (value >= 2147483647.0) {
        return INT32_MAX;
    }
    if (value <= -2147483648.0) {
        return INT32_MIN;
    }
    return static_cast<int32_t>(value);
}

inline uint32_t saturatingDoubleToUint32(double value) {
    if (std::isnan(value) || value <= 0.0) {
        return 0;
    }
    if (value >= 4294967295.0) {
        return UINT32_MAX;
    }
    return static_cast<uint32_t>(value);
}

inline bool doubleIsNaN(double value) {
    return std::isnan(value);
}

// +1 for positive infinity, -1 for negative infinity, 0 for everything else.
inline int doubleInfinitySign(double value) {
    if (!std::isinf(value)) {
        return 0;
    }
    return value > 0 ? 1 : -1;
}

inline bool isNegativeZero(double value) {
    return value == 0.0 && std::signbit(value);
}

// ECMAScript ToInteger: NaN gives 0, zeros and infinities are kept, anything
// else is truncated toward zero.
inline double doubleToInteger(double value) {
    if (std::isnan(value)) {
        return 0.0;
    }
    if (value == 0.0 || std::isinf(value)) {
        return value;
    }
    return std::trunc(value);
}

// The smallest power of two that is >= n and at least 2 (table capacities).
// Gives 0 when n is above 2^31, where no 32-bit power of two is large enough.
inline uint32_t nextPowerOfTwo(uint32_t n) {
    if (n <= 2) {
        return 2;
    }
    uint32_t power = n - 1;
    power |= power >> 1;
    power |= power >> 2;
    power |= power >> 4;
    power |= power >> 8;
    power |= power >> 16;
    return power + 1;
}

}  // namespace Nerith
