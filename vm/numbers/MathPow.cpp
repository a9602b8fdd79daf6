#include "vm/numbers/MathPow.h"

#include <cmath>
#include <cstdint>

namespace Nerith {

namespace {

bool isIntegral(double value) {
    return std::isfinite(value) && std::trunc(value) == value;
}

bool isOddIntegral(double value) {
    return isIntegral(value) && std::fmod(value, 2.0) != 0.0;
}

double powerByInteger(double base, int64_t exponent) {
    uint64_t remaining = static_cast<uint64_t>(exponent < 0 ? -exponent : exponent);
    double power = base;
    double result = 1.0;
    if (exponent > 0) {
        while (true) {
            if (remaining & 1) {
                result *= power;
            }
            remaining >>= 1;
            if (remaining == 0) {
                return result;
            }
            power *= power;
        }
    }
    // Dividing step by step keeps each quotient in range as long as the result
    // is; once it underflows to 0, the library does the gradual underflow.
    while (true) {
        if (remaining & 1) {
            result /= power;
            if (result == 0.0 && base != 0.0) {
                return std::pow(base, static_cast<double>(exponent));
            }
        }
        remaining >>= 1;
        if (remaining == 0) {
            return result;
        }
        power *= power;
    }
}

}  // namespace

double mathPow(double base, double exponent) {
    if (std::isnan(exponent)) {
        return NAN;
    }
    if (exponent == 0.0) {
        return 1.0;
    }
    if (std::isnan(base)) {
        return NAN;
    }
    if (std::isfinite(base) && isIntegral(exponent) && exponent >= -2147483648.0 &&
        exponent <= 2147483647.0) {
        return powerByInteger(base, static_cast<int64_t>(exponent));
    }
    if (std::isinf(exponent)) {
        double magnitude = std::fabs(base);
        if (magnitude == 1.0) {
            return NAN;
        }
        if ((magnitude > 1.0) == (exponent > 0)) {
            return INFINITY;
        }
        return 0.0;
    }
    if (std::isinf(base)) {
        bool negativeOdd = base < 0 && isOddIntegral(exponent);
        if (exponent > 0) {
            return negativeOdd ? -INFINITY : INFINITY;
        }
        return negativeOdd ? -0.0 : 0.0;
    }
    if (base < 0) {
        if (!isIntegral(exponent)) {
            return NAN;
        }
        if (isOddIntegral(exponent)) {
            return -std::pow(-base, exponent);
        }
    }
    if (base == 0.0) {
        return exponent < 0 ? INFINITY : 0.0;
    }
    return std::pow(base, exponent);
}

}  // namespace Nerith
