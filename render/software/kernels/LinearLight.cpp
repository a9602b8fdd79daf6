#include "render/software/kernels/LinearLight.h"

#include <cmath>

namespace {

// The exponents as single-precision constants widened to double.
constexpr double kDecodeExponent = double(2.4f);
constexpr double kEncodeExponent = double(1.0f / 2.4f);

float decodeChannel(float v) {
    if (v <= 0.04045f) {
        return v / 12.92f;
    }
    return float(std::pow(double((v + 0.055f) / 1.055f), kDecodeExponent));
}

float encodeChannel(float v) {
    if (v <= 0.003130805f) {
        return 12.92f * v;
    }
    return 1.055f * float(std::pow(double(v), kEncodeExponent)) - 0.055f;
}

// Rounds to nearest, halves to even, as the default rounding mode does.
uint16_t roundedLane(float value) {
    return uint16_t(int32_t(std::nearbyint(value)));
}

}  // namespace

void srgbToLinear(SpanPixel& pixel) {
    const uint16_t alpha = pixel.lane[kLaneAlpha];
    if (alpha == 0) {
        return;
    }
    const float a = float(alpha);
    const float reciprocal = 1.0f / a;
    for (int k = kLaneBlue; k <= kLaneRed; k++) {
        pixel.lane[k] = roundedLane(a * decodeChannel(float(pixel.lane[k]) * reciprocal));
    }
}

void linearToSrgb(SpanPixel& pixel, int shift) {
    const uint16_t alpha = uint16_t(uint8_t(pixel.lane[kLaneAlpha] >> shift));
    pixel.lane[kLaneAlpha] = alpha;
    if (alpha == 0) {
        pixel = SpanPixel{};
        return;
    }
    const float a = float(alpha);
    const float reciprocal = 1.0f / (a * float(1 << shift));
    for (int k = kLaneBlue; k <= kLaneRed; k++) {
        pixel.lane[k] = uint8_t(roundedLane(a * encodeChannel(float(pixel.lane[k]) * reciprocal)));
    }
}
