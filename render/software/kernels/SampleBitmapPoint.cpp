#include "render/software/kernels/SampleBitmapPoint.h"

#include "render/bitmap/SBitmapCore.h"
#include "render/software/kernels/AreaAverage.h"
#include "render/software/kernels/BitmapSampler.h"
#include "render/software/kernels/BitmapSource.h"

void sampleBitmapPoint(SBitmapCore& core, int32_t x, int32_t y, SpanPixel& out, const BitmapSampler& fill) {
    if (core.width() < 1 || core.height() < 1) {
        out = {{0, 0, 0, 255}};
        return;
    }
    BitmapSource source;
    if (!source.open(core)) {
        out = SpanPixel{};
        return;
    }
    bool transparentFill = !fill.paintsOpaquely();
    int64_t extentU = footprintExtentU(fill);
    int64_t extentV = footprintExtentV(fill);
    if ((transparentFill && core.transparentEdges()) || (extentU <= 0x10000 && extentV <= 0x10000)) {
        int32_t column = clampToPixels(x, source.width);
        int32_t row = clampToPixels(y, source.height);
        // At the last column or row, and left of or above the bitmap, a
        // neighbour is the pixel itself.
        int32_t right = x < 0 || column == source.width - 1 ? column : column + 1;
        int32_t lower = y < 0 || row == source.height - 1 ? row : row + 1;
        BilinearWeights w = BilinearWeights::of(uint32_t(x >> 8) & 255, uint32_t(y >> 8) & 255);
        withFetch(source, [&](auto fetch) {
            const uint8_t* top = source.row(row);
            const uint8_t* bottom = source.row(lower);
            out = SpanPixel::fromArgb(blendBilinear(fetch(top, column), fetch(top, right),
                                                    fetch(bottom, column), fetch(bottom, right), w));
        });
        return;
    }
    FootprintSum sum =
        sumFootprint(source, x, y, extentU, extentV, FootprintEdges::InsideOnly, transparentFill);
    if (averageFootprint(sum, out)) {
        return;
    }
    if (!transparentFill && sum.anyWeighted) {
        out = SpanPixel{};
        return;
    }
    withFetch(source, [&](auto fetch) {
        out = SpanPixel::fromArgb(
            fetch(source.row(clampToPixels(y, source.height)), clampToPixels(x, source.width)));
    });
}
