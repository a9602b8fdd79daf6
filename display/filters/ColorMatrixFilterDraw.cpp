// The colour matrix drawn: alpha scaling, a fixed-point path while the
// rows' sums allow it, else double precision; transparent pixels take the
// offsets' colour.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "display/filters/ColorMatrixFilter.h"
#include "display/geometry/ColorAlpha.h"
#include "render/software/Canvas.h"
#include "render/software/SurfacePixels.h"

namespace {

uint32_t clampedChannel(int64_t value) {
    return uint32_t(std::clamp<int64_t>(value, 0, 255));
}

bool isThirtyTwoBit(const Canvas& canvas) {
    return canvas.pixelFormat() == kCanvasFormatOpaque8888 || canvas.pixelFormat() == kCanvasFormat8888;
}

// The colour channels and an alpha as the destination stores them: the
// alpha is clamped to 0..255 before a premultiplied destination takes it.
uint32_t storedPixel(uint32_t red, uint32_t green, uint32_t blue, int64_t alpha, bool premultiplied) {
    const uint32_t pixel = 0xFF000000u | red << 16 | green << 8 | blue;
    const uint32_t a = clampedChannel(alpha);
    return premultiplied && a != 255 ? multiplyColorByAlpha(pixel, a) : pixel;
}

}  // namespace

void ColorMatrixFilter::prepare() {
    fixedValid = false;
    alphaOnly = false;
    const float* m = matrix;
    bool identityColours = m[0] == 1 && m[6] == 1 && m[12] == 1 && m[15] == 0 && m[16] == 0 && m[17] == 0 &&
                           m[19] == 0 && m[18] >= 0 && m[18] <= 1;
    for (int32_t i = 0; i < 15 && identityColours; i++) {
        if (i != 0 && i != 6 && i != 12 && m[i] != 0)
            identityColours = false;
    }
    if (identityColours) {
        alphaOnly = true;
        return;
    }
    for (int32_t row = 0; row < 4; row++) {
        float positive = 0, negative = 0;
        for (int32_t k = 0; k < 4; k++) {
            const float scaled = m[5 * row + k] * 2048;
            if (m[5 * row + k] > 0)
                positive += scaled;
            else if (m[5 * row + k] < 0)
                negative += scaled;
        }
        const float offset = m[5 * row + 4];
        if (positive + (offset > 0 ? offset * 4 : 0) > 32000)
            return;
        if (negative + (offset < 0 ? offset * 4 : 0) < -32000)
            return;
    }
    // An element that is not a number passes every comparison above: such
    // a matrix stays on the floating-point path.
    for (const float element : matrix)
        if (std::isnan(element))
            return;
    for (int32_t i = 0; i < kElements; i++)
        fixedMatrix[i] = int32_t(std::rint(m[i] * 2048.0f));
    fixedValid = true;
}

void ColorMatrixFilter::calcBounds(const SRECT&, const SRECT& inRect, SRECT& outRect, int32_t,
                                   FilterScale) const {
    outRect = inRect;
}

bool ColorMatrixFilter::applyFilter(Canvas* source, const SRECT& sourceRect, Canvas* dest,
                                    const SRECT& destRect, const SRECT& objectRect, FilterScale scale,
                                    const FilterContext& context) const {
    if (!source || !dest)
        return false;
    SRECT output = destRect;
    srectIntersect(output, output, {0, dest->width(), 0, dest->height()});
    if (output.isEmpty())
        return true;
    const SRECT from{
        sourceRect.xmin + output.xmin - destRect.xmin, sourceRect.xmax + output.xmax - destRect.xmax,
        sourceRect.ymin + output.ymin - destRect.ymin, sourceRect.ymax + output.ymax - destRect.ymax};
    return applyInBands(source, from, dest, output, objectRect, scale, nullptr, SRECT::empty(), context);
}

bool ColorMatrixFilter::applyFilterToCanvas(Canvas* source, const SRECT& srcBand, Canvas* dest,
                                            const SRECT& dstBand, const SRECT&, FilterScale, Canvas*,
                                            const SRECT&) const {
    if (!source || !dest)
        return false;
    SRECT from = srcBand, to = dstBand;
    if (from.isEmpty() || to.isEmpty())
        return true;
    to.xmax = to.xmin + (from.xmax - from.xmin);
    to.ymax = to.ymin + (from.ymax - from.ymin);
    if (!clipBlitRects(source->width(), source->height(), *dest, from, to))
        return true;
    if (!isThirtyTwoBit(*dest) || !isThirtyTwoBit(*source))
        return false;
    const bool premultipliedDest = dest->pixelFormat() == kCanvasFormat8888;
    const bool premultipliedSource = source->pixelFormat() == kCanvasFormat8888;
    const uint32_t offsetColour =
        storedPixel(clampedChannel(std::lrint(matrix[4])), clampedChannel(std::lrint(matrix[9])),
                    clampedChannel(std::lrint(matrix[14])), std::lrint(matrix[19]), premultipliedDest);
    if (!dest->bits() || !source->bits())
        return true;
    // m18 lies in 0..1 on the alpha-only path; it is not read otherwise.
    const uint32_t alphaScale = alphaOnly ? uint32_t(matrix[18] * 256) : 0;
    for (int32_t y = 0; y < from.ymax - from.ymin; y++) {
        int32_t stride;
        const uint8_t* in = canvasPixelAddress(*source, {from.xmin, from.ymin + y}, stride);
        uint8_t* out = canvasPixelAddress(*dest, {to.xmin, to.ymin + y}, stride);
        for (int32_t x = 0; x < from.xmax - from.xmin; x++) {
            uint32_t pixel;
            std::memcpy(&pixel, in + 4 * x, 4);
            uint32_t result;
            if (alphaOnly) {
                const uint32_t evens = (((pixel & 0x00FF00FFu) * alphaScale) >> 8) & 0x00FF00FFu;
                const uint32_t odds = (((pixel >> 8) & 0x00FF00FFu) * alphaScale) & 0xFF00FF00u;
                result = evens | odds;
            } else {
                if (premultipliedSource)
                    pixel = unmultiplyColorByAlpha(pixel);
                if (pixel == 0) {
                    result = offsetColour;
                } else {
                    const int64_t channels[4] = {(pixel >> 16) & 255, (pixel >> 8) & 255, pixel & 255,
                                                 pixel >> 24};
                    int64_t outputs[4];
                    for (int32_t c = 0; c < 4; c++) {
                        if (fixedValid) {
                            const int32_t* f = fixedMatrix + 5 * c;
                            outputs[c] = (f[0] * channels[0] + f[1] * channels[1] + f[2] * channels[2] +
                                          f[3] * channels[3] + f[4]) >>
                                         11;
                        } else {
                            const float* m = matrix + 5 * c;
                            outputs[c] = std::lrint(double(m[4]) + channels[0] * double(m[0]) +
                                                    channels[1] * double(m[1]) + channels[2] * double(m[2]) +
                                                    channels[3] * double(m[3]));
                        }
                    }
                    result = storedPixel(clampedChannel(outputs[0]), clampedChannel(outputs[1]),
                                         clampedChannel(outputs[2]), premultipliedDest ? outputs[3] : 255,
                                         premultipliedDest);
                }
            }
            std::memcpy(out + 4 * x, &result, 4);
        }
    }
    return true;
}
