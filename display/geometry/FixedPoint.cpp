#include "display/geometry/FixedPoint.h"

#include <cmath>

#include "vm/numbers/MathUtils.h"

int32_t fixedDiv(int32_t p, int32_t q) {
    if (p == 0) {
        return 0;
    }
    if (q == 0) {
        return p > 0 ? INT32_MAX : INT32_MIN;
    }
    int64_t quotient = int64_t(p) * 131072 / q;
    int64_t halved = (quotient + (quotient >= 0 ? 1 : -1)) / 2;
    return saturateToInt32(halved);
}

int32_t roundToInt32(float value) {
    return roundToInt32(double(value));
}

int32_t roundToInt32(double value) {
    if (std::isnan(value)) {
        return 0;
    }
    double rounded = std::nearbyint(value);
    if (rounded >= 2147483647.0) {
        return INT32_MAX;
    }
    if (rounded <= -2147483648.0) {
        return INT32_MIN;
    }
    return int32_t(rounded);
}

int32_t truncateToInt32(double value) {
    return Nerith::saturatingDoubleToInt32(value);
}

uint32_t truncateToUint32(float value) {
    if (std::isnan(value) || value <= 0.0f) {
        return 0;
    }
    if (value >= 4294967295.0f) {
        return UINT32_MAX;
    }
    return uint32_t(value);
}

double degreesToRadians(double value) {
    return std::fmod(value, 360.0) * M_PI / 180.0;
}
