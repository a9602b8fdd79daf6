// The convolution drawn: each output pixel a weighted sum of the straight
// colours around its source pixel, divided, biased and rounded. Samples
// never come from outside the source canvas: positions beyond it read as
// the filter's colour, as positions outside the object do without clamping.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "display/filters/ConvolutionFilter.h"
#include "display/geometry/ColorAlpha.h"
#include "render/software/Canvas.h"
#include "render/software/SurfacePixels.h"

namespace {

constexpr uint32_t kConvolutionSurfaceFlags = 256;

bool isThirtyTwoBitCanvas(const Canvas& canvas) {
    return canvas.pixelFormat() == kCanvasFormatOpaque8888 || canvas.pixelFormat() == kCanvasFormat8888;
}

// A sum rounded into a channel; a sum that is not a number (a divisor or
// weights of infinite size) gives 0.
uint32_t roundedChannel(float k0, float inverse, float sum) {
    const float value = std::rint(k0 + inverse * sum);
    return value > 0 ? uint32_t(std::min(value, 255.0f)) : 0;
}

// Where the samples come from: the object's extent cut to the canvas.
struct SampleArea {
    const Canvas& canvas;
    int32_t width;  // of the object, for the clamp and the inside test
    int32_t height;
    int32_t readableWidth;  // the part of the object the canvas holds
    int32_t readableHeight;
    bool clamp;
    uint32_t color;

    // The straight colour at (x, y).
    uint32_t sample(int32_t x, int32_t y) const {
        if (clamp) {
            if (readableWidth <= 0 || readableHeight <= 0)
                return color;
            x = std::clamp(x, 0, readableWidth - 1);
            y = std::clamp(y, 0, readableHeight - 1);
        } else if (x < 0 || y < 0 || x >= readableWidth || y >= readableHeight) {
            return color;
        }
        int32_t stride;
        uint32_t pixel;
        std::memcpy(&pixel, canvasPixelAddress(canvas, {x, y}, stride), 4);
        return canvas.pixelFormat() == kCanvasFormat8888 ? unmultiplyColorByAlpha(pixel)
                                                         : pixel | 0xFF000000u;
    }
};

void copyArea(Canvas& source, const SRECT& from, Canvas& dest, SPOINT at) {
    BlitSource blit(source);
    blitCanvasRect(blit, dest, from, at, nullptr, nullptr, true, nullptr, nullptr);
}

}  // namespace

void ConvolutionFilter::calcBounds(const SRECT&, const SRECT& inRect, SRECT& outRect, int32_t unit,
                                   FilterScale) const {
    outRect = srectGrown(inRect, unit * (matrixX >> 1), unit * (matrixY >> 1));
}

bool ConvolutionFilter::applyFilter(Canvas* source, const SRECT& sourceRect, Canvas* dest,
                                    const SRECT& destRect, const SRECT& objectRect, FilterScale scale,
                                    const FilterContext& context) const {
    if (!source || !dest || !isThirtyTwoBitCanvas(*source) || !isThirtyTwoBitCanvas(*dest))
        return false;
    // Bands read rows around their own: a filter writing its own source
    // reads a copy.
    std::unique_ptr<Canvas> copy;
    if (source == dest) {
        const int32_t width = objectRect.xmax - objectRect.xmin, height = objectRect.ymax - objectRect.ymin;
        copy.reset(context.makeCanvas && width > 0 && height > 0
                       ? context.makeCanvas(width, height, source->pixelFormat(), kConvolutionSurfaceFlags)
                       : nullptr);
        if (!copy || !copy->hasPixels())
            return false;
        copyArea(*dest, {0, width, 0, height}, *copy, {0, 0});
        source = copy.get();
    }
    if (destRect.isEmpty())
        return true;
    const int32_t gx = matrixX >> 1, gy = matrixY >> 1;
    const SRECT a{sourceRect.xmin, sourceRect.xmin + (destRect.xmax - destRect.xmin), sourceRect.ymin,
                  sourceRect.ymin + (destRect.ymax - destRect.ymin)};
    const SRECT q = srectMoved(destRect, gx, gy);
    SRECT qc;
    srectIntersect(qc, q, {0, dest->width(), 0, dest->height()});
    if (qc.isEmpty())
        return true;
    if (matrixX == 0 || matrixY == 0) {
        copyArea(*source, a, *dest, {qc.xmin, qc.ymin});
        return true;
    }
    const SRECT centres{a.xmin + qc.xmin - q.xmin - gx, a.xmax + qc.xmax - q.xmax - gx,
                        a.ymin + qc.ymin - q.ymin - gy, a.ymax + qc.ymax - q.ymax - gy};
    return applyInBands(source, centres, dest, qc, objectRect, scale, nullptr, SRECT::empty(), context);
}

bool ConvolutionFilter::applyFilterToCanvas(Canvas* source, const SRECT& srcBand, Canvas* dest,
                                            const SRECT& dstBand, const SRECT& objectRect, FilterScale,
                                            Canvas*, const SRECT&) const {
    if (!source || !dest)
        return false;
    if (dstBand.isEmpty() || srcBand.isEmpty() || !source->bits() || !dest->bits())
        return true;
    const int32_t width = objectRect.xmax - objectRect.xmin, height = objectRect.ymax - objectRect.ymin;
    const SampleArea area{
        *source,    width, height, std::min(width, source->width()), std::min(height, source->height()),
        clamp != 0, color};
    const float inverse = divisor == 0 ? 1.0f : 1.0f / divisor;
    const float k0 = bias + -0.499f;
    const bool premultiplied = dest->pixelFormat() == kCanvasFormat8888;
    const int32_t columns = std::min(dstBand.xmax - dstBand.xmin, srcBand.xmax - srcBand.xmin);
    const int32_t rows = std::min(dstBand.ymax - dstBand.ymin, srcBand.ymax - srcBand.ymin);
    // The weights that are not 0, in the matrix's order (the sums add them
    // in it): a record cut short leaves most of a large matrix 0.
    struct Tap {
        int32_t dx, dy;
        float w;
    };
    std::vector<Tap> taps;
    for (int32_t k = 0; k < matrixY; k++) {
        for (int32_t l = 0; l < matrixX; l++) {
            const int32_t index = k * matrixX + l;
            const float w = index < matrixCount ? matrix[size_t(index)] : 0.0f;
            if (w != 0)
                taps.push_back({l - matrixX / 2, k - matrixY / 2, w});
        }
    }
    for (int32_t j = 0; j < rows; j++) {
        int32_t stride;
        uint8_t* out = canvasPixelAddress(*dest, {dstBand.xmin, dstBand.ymin + j}, stride);
        for (int32_t i = 0; i < columns; i++) {
            float sums[4] = {0, 0, 0, 0};  // alpha, red, green, blue
            for (const Tap& tap : taps) {
                const uint32_t s = area.sample(srcBand.xmin + i + tap.dx, srcBand.ymin + j + tap.dy);
                for (int32_t c = 0; c < 4; c++)
                    sums[c] += tap.w * float((s >> (24 - 8 * c)) & 255);
            }
            uint32_t pixel = 0xFF000000u | roundedChannel(k0, inverse, sums[1]) << 16 |
                             roundedChannel(k0, inverse, sums[2]) << 8 | roundedChannel(k0, inverse, sums[3]);
            if (premultiplied) {
                const uint32_t alpha = preserveAlpha ? area.sample(srcBand.xmin + i, srcBand.ymin + j) >> 24
                                                     : roundedChannel(k0, inverse, sums[0]);
                if (alpha != 255)
                    pixel = multiplyColorByAlpha(pixel, alpha);
            }
            std::memcpy(out + 4 * i, &pixel, 4);
        }
    }
    return true;
}
