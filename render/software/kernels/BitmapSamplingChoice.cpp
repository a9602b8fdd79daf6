#include "render/software/kernels/BitmapSamplingChoice.h"

#include <algorithm>
#include <cmath>

#include "display/geometry/FixedPoint.h"
#include "display/geometry/Matrix.h"
#include "render/bitmap/SBitmapCore.h"

namespace {

// The integer square root, exact for every 64-bit value.
uint64_t integerSqrt(uint64_t value) {
    uint64_t root = uint64_t(std::sqrt(double(value)));
    while (root > 0 && root * root > value) {
        root--;
    }
    while ((root + 1) * (root + 1) <= value) {
        root++;
    }
    return root;
}

uint64_t squared(int32_t value) {
    return uint64_t(int64_t(value) * value);
}

// The smallest scale of the matrix in 16.16: of its row and column lengths.
uint64_t smallestScale(const MATRIX& m) {
    int32_t a = m.a.fixed, b = m.b.fixed, c = m.c.fixed, d = m.d.fixed;
    return integerSqrt(std::min({squared(a) + squared(b), squared(c) + squared(d), squared(a) + squared(c),
                                 squared(b) + squared(d)}));
}

double length(int32_t p, int32_t q) {
    return std::sqrt(double(p) * p + double(q) * q);
}

}  // namespace

SBitmapCore* chooseMipLevel(SBitmapCore* bitmap, MATRIX& inverse, uint8_t& mipLevel) {
    int32_t format = bitmap->format();
    if (format != bm8Bit && format != bm16Bit && format != bm32Bit) {
        return bitmap;
    }
    for (uint64_t scale = smallestScale(inverse); scale >= 131072 && bitmap->halfSizeLevel(); scale >>= 1) {
        bitmap = bitmap->halfSizeLevel();
        for (int32_t* term : {&inverse.a.fixed, &inverse.b.fixed, &inverse.c.fixed, &inverse.d.fixed,
                              &inverse.tx, &inverse.ty}) {
            *term >>= 1;
        }
        mipLevel++;
    }
    return bitmap;
}

BitmapSamplingChoice chooseBitmapSampling(const MATRIX& inverse, int32_t bitmapFormat, uint8_t clampFlags,
                                          uint8_t qualityFlags, int32_t contentVersion, int32_t canvasFormat,
                                          bool hasColourTable) {
    int32_t a = inverse.a.fixed, b = inverse.b.fixed, c = inverse.c.fixed, d = inverse.d.fixed;
    BitmapSamplingChoice choice{};
    if (contentVersion > 7) {
        choice.sampleFlags |= kSamplePixelCentre;
    }
    choice.sampleFlags |= qualityFlags & kQualityHigherPrecision ? kSampleHigherPrecision : 0;
    bool pixelCentre = (choice.sampleFlags & kSamplePixelCentre) != 0;
    if (pixelCentre) {
        choice.offsetX = std::min(a, c) < 0 ? std::min(a, c) : 0;
        choice.offsetY = std::min(b, d) < 0 ? std::min(b, d) : 0;
    }
    bool fractionalTranslation =
        contentVersion >= 8 && ((inverse.tx & 0xFFFF) != 0 || (inverse.ty & 0xFFFF) != 0);
    int64_t absA = std::abs(int64_t(a));
    bool transforms = absA < 65521 || absA > 65552 || b != 0 || c != 0 || fractionalTranslation;
    choice.smoothing = bitmapFormat != bmTexture && (qualityFlags & kQualitySmoothing) &&
                       !(clampFlags & kNoSmoothing) && transforms;
    int32_t format = std::clamp(bitmapFormat, 0, kBitmapFormatSlots - 1);
    int32_t canvas = std::clamp(canvasFormat, 0, kCanvasFormatCount - 1);
    if (choice.smoothing) {
        choice.sampleFlags |= kSampleSmooth;
        choice.sampleRun = gSmoothBitmapSamplers[format];
        if (pixelCentre) {
            choice.offsetX -= roundToInt32((65536 - length(a, c)) * 0.5);
            choice.offsetY -= roundToInt32((65536 - length(b, d)) * 0.5);
        }
        bool wideCanvas = canvasFormat == 1 || canvasFormat == 2;
        if (wideCanvas && !(choice.sampleFlags & kSampleHigherPrecision) && !hasColourTable) {
            choice.copyRun = gDirectSmoothCopiers[format];
        }
    } else {
        choice.sampleRun = gBitmapSamplers[format];
        if (!hasColourTable) {
            choice.copyRun = gDirectBitmapCopiers[canvas][format];
        }
        if (pixelCentre) {
            choice.offsetX += roundToInt32(length(a, c) * 0.5);
            choice.offsetY += roundToInt32(length(b, d) * 0.5);
        }
    }
    return choice;
}
