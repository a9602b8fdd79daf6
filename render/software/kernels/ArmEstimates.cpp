#include "render/software/kernels/ArmEstimates.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {

constexpr uint32_t kSignBit = 0x80000000u;
constexpr uint32_t kExponentMask = 0x7F800000u;
constexpr uint32_t kFractionMask = 0x007FFFFFu;

// The architecture's estimate of 1/a for a in [0.5, 1): a multiple of 1/256
// in [1, 2).
constexpr double reciprocalEstimateScaled(double a) {
    int q = int(a * 512.0);
    double r = 1.0 / ((double(q) + 0.5) / 512.0);
    int s = int(256.0 * r + 0.5);
    return double(s) / 256.0;
}

// The architecture's estimate of 1/sqrt(a) for a in [0.25, 1).
double reciprocalSqrtEstimateScaled(double a) {
    double r;
    if (a < 0.5) {
        int q0 = int(a * 512.0);
        r = 1.0 / std::sqrt((double(q0) + 0.5) / 512.0);
    } else {
        int q1 = int(a * 256.0);
        r = 1.0 / std::sqrt((double(q1) + 0.5) / 256.0);
    }
    int s = int(256.0 * r + 0.5);
    return double(s) / 256.0;
}

// The double with the single's fraction bits and the given biased exponent.
constexpr double scaledOperand(uint32_t bits, uint64_t exponent) {
    return std::bit_cast<double>(exponent << 52 | uint64_t(bits & kFractionMask) << 29);
}

// The top 23 fraction bits of an estimate in [1, 2).
constexpr uint32_t estimateFraction(double estimate) {
    return uint32_t((std::bit_cast<uint64_t>(estimate) >> 29) & kFractionMask);
}

// The reciprocal estimate reads only the top 8 fraction bits of its
// operand: its 256 results, worked out once at compile time, spare the
// per-pixel division of the perspective spans.
constexpr int kReciprocalIndexShift = 15;
constexpr auto kReciprocalFractions = [] {
    std::array<uint32_t, 256> table{};
    for (uint32_t index = 0; index < 256; index++)
        table[index] = estimateFraction(reciprocalEstimateScaled(scaledOperand(index << kReciprocalIndexShift, 1022)));
    return table;
}();

}  // namespace

const uint32_t* armReciprocalFractions() {
    return kReciprocalFractions.data();
}

float armReciprocalEstimate(float value) {
    uint32_t bits = std::bit_cast<uint32_t>(value);
    uint32_t sign = bits & kSignBit;
    uint32_t exponent = (bits & kExponentMask) >> 23;
    if (std::isnan(value)) {
        return std::numeric_limits<float>::quiet_NaN();
    }
    if (exponent == 0) {  // zero or denormal, flushed
        return std::bit_cast<float>(sign | kExponentMask);
    }
    if (std::isinf(value)) {
        return std::bit_cast<float>(sign);
    }
    if (exponent >= 253) {  // the result would be denormal: flushed to zero
        return std::bit_cast<float>(sign);
    }
    const uint32_t fraction = kReciprocalFractions[(bits & kFractionMask) >> kReciprocalIndexShift];
    uint32_t resultExponent = 253 - exponent;
    return std::bit_cast<float>(sign | resultExponent << 23 | fraction);
}

float armReciprocalSqrtEstimate(float value) {
    uint32_t bits = std::bit_cast<uint32_t>(value);
    uint32_t exponent = (bits & kExponentMask) >> 23;
    if (std::isnan(value)) {
        return std::numeric_limits<float>::quiet_NaN();
    }
    if (exponent == 0) {  // zero or denormal, flushed
        return std::bit_cast<float>((bits & kSignBit) | kExponentMask);
    }
    if (bits & kSignBit) {
        return std::numeric_limits<float>::quiet_NaN();
    }
    if (std::isinf(value)) {
        return 0.0f;
    }
    // An odd exponent scales into [0.25, 0.5), an even one into [0.5, 1), so
    // that the square root's exponent stays whole.
    double scaled = scaledOperand(bits, (exponent & 1) ? 1021 : 1022);
    double estimate = reciprocalSqrtEstimateScaled(scaled);
    uint32_t resultExponent = (380 - exponent) / 2;
    return std::bit_cast<float>(resultExponent << 23 | estimateFraction(estimate));
}
