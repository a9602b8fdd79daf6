#include "legacy/natives/RadixText.h"

#include <cmath>

#include "player/util/NumberText.h"

int32_t normalizeRadix(double radix) {
    const double whole = std::trunc(radix);
    return whole >= 2 && whole <= 36 ? int32_t(whole) : 10;
}

char* numberToRadixText(double value, int32_t radix) {
    if (radix == 10)
        return numberToCString(value);
    // The integer conversion of the legacy values: NaN and infinities are 0,
    // other values wrap modulo 2^32.
    double whole = std::isfinite(value) ? std::trunc(value) : 0;
    whole = std::fmod(whole, 4294967296.0);
    if (whole >= 2147483648.0)
        whole -= 4294967296.0;
    else if (whole < -2147483648.0)
        whole += 4294967296.0;
    return intToStringRadix(int32_t(whole), radix);
}
