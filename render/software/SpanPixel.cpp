#include "render/software/SpanPixel.h"

#include <algorithm>
#include <cmath>

#include "render/software/SrgbCurve.h"

SpanPixel SpanPixel::toLinear(SpanPixel pixel) {
    uint16_t alpha = pixel.lane[kLaneAlpha];
    if (alpha == 0) {
        return {{0, 0, 0, 0}};
    }
    SpanPixel out;
    for (int k = 0; k < 3; k++) {
        double value = srgb::decode(double(pixel.lane[k]) / alpha) * alpha;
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
        out.lane[k] = uint16_t(std::min(std::lround(srgb::encode(x) * alpha), long(alpha)));
    }
    out.lane[kLaneAlpha] = std::min<uint16_t>(alpha, 255);
    return out;
}
