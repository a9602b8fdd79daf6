#include "render/software/ColorTransformTable.h"

#include <algorithm>
#include <array>

#include "render/software/SpanTables.h"

namespace {

// 255 · 256 / a, rounded up, so that c · entry >> 8 gives back 255 for c = a
// and never more.
const std::array<uint16_t, 256> kUnpremultiply = [] {
    std::array<uint16_t, 256> table{};
    for (uint32_t a = 1; a < 256; a++) {
        table[a] = uint16_t((255u * 256u + a - 1) / a);
    }
    return table;
}();

}  // namespace

bool isAlphaScaleOnly(const ColorTransform& t) {
    return t.redMultiplier == 256 && t.greenMultiplier == 256 && t.blueMultiplier == 256 &&
           t.redOffset == 0 && t.greenOffset == 0 && t.blueOffset == 0 && t.alphaOffset == 0 &&
           t.alphaMultiplier <= 256;
}

bool ColorTransformTable::isNeeded(const ColorTransform& transform, int32_t contentVersion) {
    if (!transform.hasTerms()) {
        return false;
    }
    return !(contentVersion > 6 && isAlphaScaleOnly(transform) && transform.alphaMultiplier == 256);
}

void ColorTransformTable::buildChannel(int32_t multiplier, int32_t offset, uint8_t* table) {
    for (int32_t i = 0; i < 256; i++) {
        table[i] = uint8_t(std::clamp((offset * 256 + i * multiplier) >> 8, 0, 255));
    }
}

void ColorTransformTable::build(const ColorTransform& transform, int32_t contentVersion, bool transparent) {
    terms = transform;
    buildChannel(transform.redMultiplier, transform.redOffset, red);
    buildChannel(transform.greenMultiplier, transform.greenOffset, green);
    buildChannel(transform.blueMultiplier, transform.blueOffset, blue);
    buildChannel(transform.alphaMultiplier, transform.alphaOffset, alpha);
    alpha[0] = 0;
    if (contentVersion > 6 && isAlphaScaleOnly(transform)) {
        mode = kAlphaScale;
    } else if (transform.alphaMultiplier < 256 || transform.alphaOffset < 0) {
        mode = kUnpremultiplied;
    } else {
        mode = transparent ? kUnpremultiplied : kOpaqueLanes;
    }
}

void ColorTransformTable::apply(SpanPixel* pixels, int32_t count) const {
    if (mode == kAlphaScale) {
        scaleSpanLanes(pixels, count, terms.alphaMultiplier);
        return;
    }
    if (mode == kOpaqueLanes) {
        for (int32_t i = 0; i < count; i++) {
            uint16_t* lane = pixels[i].lane;
            lane[kLaneBlue] = blue[lane[kLaneBlue] & 255];
            lane[kLaneGreen] = green[lane[kLaneGreen] & 255];
            lane[kLaneRed] = red[lane[kLaneRed] & 255];
            lane[kLaneAlpha] = alpha[lane[kLaneAlpha] & 255];
        }
        return;
    }
    const uint8_t* colourTables[3] = {blue, green, red};
    for (int32_t i = 0; i < count; i++) {
        uint16_t* lane = pixels[i].lane;
        uint32_t a = lane[kLaneAlpha] & 255;
        uint32_t newAlpha = alpha[a];
        if (newAlpha == 0) {
            pixels[i] = SpanPixel{{0, 0, 0, 0}};
            continue;
        }
        for (int k = 0; k < 3; k++) {
            uint32_t c = lane[k] & 255;
            if (a < 255) {
                c = std::min<uint32_t>((c * kUnpremultiply[a]) >> 8, 255);
            }
            uint32_t looked = colourTables[k][c];
            lane[k] = uint16_t((looked + looked * newAlpha) >> 8);
        }
        lane[kLaneAlpha] = uint16_t(newAlpha);
    }
}
