#include "legacy/natives/MathFunctions.h"

#include <cmath>
#include <limits>

#include "player/util/TRandomFast.h"

namespace {

constexpr double kNotANumber = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// Math.min and Math.max: a NaN among the two arguments wins (one argument
// alone compares with a missing, NaN, second).
double extremeOf(int32_t argc, double x, double y, bool larger) {
    if (argc == 0)
        return larger ? -kInfinity : kInfinity;
    if (std::isnan(x) || std::isnan(y))
        return kNotANumber;
    return larger ? (x > y ? x : y) : (x < y ? x : y);
}

}  // namespace

std::variant<double, bool> mathFunction(intptr_t index, int32_t argc, double x, double y, TRandomFast& random) {
    switch (index) {
        case 0: return std::fabs(x);
        case 1: return extremeOf(argc, x, y, false);
        case 2: return extremeOf(argc, x, y, true);
        case 3: return std::sin(x);
        case 4: return std::cos(x);
        case 5: return std::atan2(x, y);
        case 6: return std::tan(x);
        case 7: return std::exp(x);
        case 8: return std::log(x);
        case 9: return std::sqrt(x);
        case 10: return std::floor(x + 0.5);
        case 11: return double(random.next()) * (1.0 / 2147483648.0);
        case 12: return std::floor(x);
        case 13: return std::ceil(x);
        case 14: return std::atan(x);
        case 15: return std::asin(x);
        case 16: return std::acos(x);
        case 17: return std::pow(x, y);
        case 18: return std::isnan(x);
        case 19: return std::isfinite(x);
        default: return kNotANumber;
    }
}
