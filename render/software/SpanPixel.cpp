#include "render/software/SpanPixel.h"

#include <algorithm>
#include <cmath>

namespace {

double decodeSrgb(double x) {
    return x <= 0.04045 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4);
}

double encodeSrgb(double x) {
    return x <= 0.003130805 ? x * 12.92 : 1.055 * std::pow(x, 1.0 / 2.4) - 0.055;
}

}  // namespace

SpanPixel SpanPixel::toLinear(SpanPixel pixel) {
    uint16_t alpha = pixel.lane[kLaneAlpha];
    if (alpha == 0) {
        return {{0, 0, 0, 0}};
    }
    SpanPixel out;
    for (int k = 0; k < 3; k++) {
        double value = decodeSrgb(double(pixel.lane[k]) / alpha) * alpha;
        out.lane[k] = uint16_t(std::min(std::lround(value), long(alpha)));
    }
    out.lane[kLaneAlpha] = alpha;
    return out;
}

SpanPixel SpanPixel::fromLinear(SpanPixel sum, int shift) {
    uint16_t alpha = uint16_t(sum.lane[kLaneAlpha] >> shift);
    if (alpha == 0) {
        return {{0, 0, 0, 0}};
    }
    double scale = double(alpha) * double(1 << shift);
    SpanPixel out;
    for (int k = 0; k < 3; k++) {
        double x = std::min(double(sum.lane[k]) / scale, 1.0);
        out.lane[k] = uint16_t(std::min(std::lround(encodeSrgb(x) * alpha), long(alpha)));
    }
    out.lane[kLaneAlpha] = std::min<uint16_t>(alpha, 255);
    return out;
}
