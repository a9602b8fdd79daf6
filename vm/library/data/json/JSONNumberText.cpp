#include "vm/library/data/json/JSONNumberText.h"

#include <charconv>
#include <cmath>

namespace Nerith {

namespace {

constexpr int32_t kMostPlaces = 8;
constexpr double kPowersOfTen[kMostPlaces + 1] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8};
// Below 2^50: the spacing of doubles there is at most 1/8, so the product
// of the value and a power of ten rounds to the integer a decimal form of
// the value stands for, and no two decimal forms with the same places both
// read back as the value.
constexpr double kUnitsBound = 1e15;

}  // namespace

uint32_t formatShortDecimal(double value, char* out) {
    const double magnitude = std::fabs(value);
    if (!(magnitude >= 1e-6 && magnitude < kUnitsBound))
        return 0;
    // The fewest places whose decimal form reads back as the value: with the
    // integer part fixed, the fewest significant digits, which is the form
    // the shortest-digits printer finds (the only one of that length, by the
    // bound above).
    for (int32_t places = 0; places <= kMostPlaces; places++) {
        const double scaled = magnitude * kPowersOfTen[places];
        if (!(scaled < kUnitsBound))
            return 0;
        const double units = std::nearbyint(scaled);
        if (units / kPowersOfTen[places] != magnitude)
            continue;
        auto count = uint64_t(units);
        // A trailing zero would mean fewer places served: never taken here,
        // left to the general printer if it were.
        if (places > 0 && count % 10 == 0)
            return 0;
        char* p = out;
        if (value < 0)
            *p++ = '-';
        const auto scale = uint64_t(kPowersOfTen[places]);
        p = std::to_chars(p, p + 16, count / scale).ptr;
        if (places > 0) {
            *p++ = '.';
            uint64_t fraction = count % scale;
            for (int32_t i = places - 1; i >= 0; i--) {
                p[i] = char('0' + fraction % 10);
                fraction /= 10;
            }
            p += places;
        }
        *p = 0;
        return uint32_t(p - out);
    }
    return 0;
}

}  // namespace Nerith
