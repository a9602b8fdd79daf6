#include "display/geometry/ColorAlpha.h"
#include "render/bitmap/ops/BitmapPixelOps.h"
#include "render/bitmap/ops/PixelPairWalk.h"

bool thresholdTestNamed(std::string_view name, ThresholdTest& test) {
    for (size_t i = 0; i < std::size(kThresholdTestNames); i++) {
        if (name == kThresholdTestNames[i]) {
            test = ThresholdTest(i);
            return true;
        }
    }
    return false;
}

namespace {

bool passesThreshold(ThresholdTest test, uint32_t value, uint32_t limit) {
    switch (test) {
        case ThresholdTest::less:
            return value < limit;
        case ThresholdTest::greater:
            return value > limit;
        case ThresholdTest::equal:
            return value == limit;
        case ThresholdTest::notEqual:
            return value != limit;
        case ThresholdTest::lessOrEqual:
            return value <= limit;
        case ThresholdTest::greaterOrEqual:
            return value >= limit;
    }
    return false;
}

}  // namespace

uint32_t threshold(const BitmapPixels& source, SRECT sourceRect, SPOINT destinationPoint,
                   const BitmapPixels& destination, const ThresholdArguments& arguments) {
    // The colour is premultiplied for an opaque destination too, as scripts
    // have always seen it.
    const uint32_t colour = multiplyColorByAlpha(arguments.color | 0xFF000000u, arguments.color >> 24);
    const uint32_t limit = arguments.threshold & arguments.mask;
    uint32_t count = 0;
    walkPixelPairs(source, sourceRect, destinationPoint, destination, [&](uint32_t in, uint32_t& out) {
        if (passesThreshold(arguments.test, in & arguments.mask, limit)) {
            out = colour;
            count++;
        } else if (arguments.copySource) {
            out = in;
        }
    });
    return count;
}
