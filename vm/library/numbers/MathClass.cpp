#include "vm/library/numbers/MathClass.h"

#include <bit>
#include <cmath>

#include "vm/core/AvmCore.h"
#include "vm/core/Toplevel.h"
#include "vm/errors/ErrorIds.h"
#include "vm/library/NativeClassCreation.h"
#include "vm/numbers/MathPow.h"

namespace Nerith {

namespace {

// Compatibility bit of the running code: _min and _max prefer the signed zero
// of their first operand.
constexpr uint32_t kCompatMinMaxSignedZero = 0x400;

bool isNegativeZero(double x) {
    return x == 0 && std::signbit(x);
}

// The smaller of two non-NaN operands, -0 below +0.
double smallerOf(double result, double candidate) {
    if (candidate < result || (candidate == 0 && result == 0 && std::signbit(candidate))) {
        return candidate;
    }
    return result;
}

double largerOf(double result, double candidate) {
    if (candidate > result || (candidate == 0 && result == 0 && !std::signbit(candidate))) {
        return candidate;
    }
    return result;
}

}  // namespace

MathClass::MathClass(DispatchTable* classTable) : ClassClosure(classTable) {
    initRandom(m_random);
}

ClassClosure* MathClass::createClassClosure(DispatchTable* classTable) {
    return createNativeClassObject<MathClass>(classTable);
}

TaggedValue MathClass::call(uint32_t, TaggedValue*) {
    toplevel()->throwTypeError(kErrorMathNotFunction);
}

TaggedValue MathClass::construct(uint32_t, TaggedValue*) {
    toplevel()->throwTypeError(kErrorMathNotConstructor);
}

void MathClass::seedRandom(uint32_t seed) {
    Nerith::seedRandom(m_random, seed);
}

double MathClass::abs(double x) {
    return std::bit_cast<double>(std::bit_cast<uint64_t>(x) & ~(uint64_t{1} << 63));
}

double MathClass::acos(double x) {
    return std::acos(x);
}

double MathClass::asin(double x) {
    return std::asin(x);
}

double MathClass::atan(double x) {
    return std::atan(x);
}

double MathClass::ceil(double x) {
    return std::ceil(x);
}

double MathClass::cos(double x) {
    return std::cos(x);
}

double MathClass::exp(double x) {
    return std::exp(x);
}

double MathClass::floor(double x) {
    return std::floor(x);
}

double MathClass::log(double x) {
    return std::log(x);
}

// floor(x + 0.5) would round 0.49999999999999994 up (the sum rounds to 1) and
// lose the last unit of odd integers above 2^52 (the sum rounds to even);
// the distance to the floor is exact.
double MathClass::round(double x) {
    double below = std::floor(x);
    return x - below >= 0.5 ? below + 1 : below;
}

double MathClass::sin(double x) {
    return std::sin(x);
}

double MathClass::sqrt(double x) {
    return std::sqrt(x);
}

double MathClass::tan(double x) {
    return std::tan(x);
}

double MathClass::atan2(double y, double x) {
    return std::atan2(y, x);
}

double MathClass::pow(double x, double y) {
    return mathPow(x, y);
}

// NaN wins at once: the rest arguments after it are not converted (their
// conversions may run script).
double MathClass::max(double x, double y, TaggedValue* rest, uint32_t restCount) {
    if (std::isnan(x) || std::isnan(y)) {
        return NAN;
    }
    double result = largerOf(x, y);
    for (uint32_t i = 0; i < restCount; i++) {
        double candidate = core()->valueToNumber(rest[i]);
        if (std::isnan(candidate)) {
            return NAN;
        }
        result = largerOf(result, candidate);
    }
    return result;
}

double MathClass::min(double x, double y, TaggedValue* rest, uint32_t restCount) {
    if (std::isnan(x) || std::isnan(y)) {
        return NAN;
    }
    double result = smallerOf(x, y);
    for (uint32_t i = 0; i < restCount; i++) {
        double candidate = core()->valueToNumber(rest[i]);
        if (std::isnan(candidate)) {
            return NAN;
        }
        result = smallerOf(result, candidate);
    }
    return result;
}

double MathClass::random() {
    return randomDouble(m_random);
}

double MathClass::_max(double x, double y) {
    if (std::isnan(x)) {
        return x;
    }
    if (std::isnan(y) || x > y) {
        return std::isnan(y) ? y : x;
    }
    if (x == 0 && y == 0 && !std::signbit(x)) {
        return (core()->currentCompatibilityFlags() & kCompatMinMaxSignedZero) != 0 ? x : y;
    }
    return y;
}

double MathClass::_min(double x, double y) {
    if (std::isnan(x)) {
        return x;
    }
    if (std::isnan(y) || x < y) {
        return std::isnan(y) ? y : x;
    }
    if (isNegativeZero(x) && y == 0) {
        return (core()->currentCompatibilityFlags() & kCompatMinMaxSignedZero) != 0 ? x : y;
    }
    return y;
}

}  // namespace Nerith
