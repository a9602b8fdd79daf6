// The samplers of bitmap fills: SpanPixels, nearest or bilinear.
#include <algorithm>

#include "render/bitmap/SBitmapCore.h"
#include "render/software/RColor.h"
#include "render/software/kernels/AreaAverage.h"
#include "render/software/kernels/BilinearSpan.h"
#include "render/software/kernels/BitmapSampler.h"
#include "render/software/kernels/BitmapSource.h"
#include "render/software/kernels/NearestSpan32.h"

namespace {

auto emitSpan(SpanPixel* out) {
    return [out](int32_t i, uint32_t argb) { out[i] = SpanPixel::fromArgb(argb); };
}

bool areaAverages(const BitmapSampler& sampler) {
    return (sampler.sampleFlags & kSampleHigherPrecision) != 0 &&
           (footprintExtentU(sampler) > 65536 || footprintExtentV(sampler) > 65536);
}

}  // namespace

namespace {

// Runs that are not one-to-one rows: the general walk, kept out of line so
// that the one-to-one rows reach their loop without its frame.
[[gnu::noinline]] void sampleNearestWalk(const BitmapSampler& sampler, int32_t uv[2], int32_t count,
                                         SpanPixel* out) {
    runSampleWalk(
        *sampler.source, sampler.stepXX, sampler.stepXY, uv, count,
        [out](const BitmapSource& source, const SampleWalk& walk) {
            if (takesVectorLoops(source, walk)) {
                nearestSpan32Wide(source, walk, out);
            } else {
                withFetch(source, [&](auto fetch) { nearestWalk(source, fetch, walk, emitSpan(out)); });
            }
        },
        [out](int32_t n) { std::fill(out, out + n, SpanPixel{}); });
}

}  // namespace

void sampleNearest(const BitmapSampler& sampler, int32_t uv[2], int32_t count, SpanPixel* out) {
    if (OneToOneRow32 row = oneToOneRow32(sampler, uv, count); row.pixels) {
        uv[0] = int32_t(uint32_t(uv[0]) + (uint32_t(count) << 16));
        nearestRow32Wide(row, count, out);
        return;
    }
    sampleNearestWalk(sampler, uv, count, out);
}

void sampleBilinear(const BitmapSampler& sampler, int32_t uv[2], int32_t count, SpanPixel* out) {
    if (areaAverages(sampler)) {
        sampleBoxAverage(sampler, uv, count, out);
        return;
    }
    runSampleWalk(
        *sampler.source, sampler.stepXX, sampler.stepXY, uv, count,
        [out](const BitmapSource& source, const SampleWalk& walk) {
            if (takesVectorLoops(source, walk)) {
                BilinearSpanRecord record = bilinearRecordFor(source, walk, out);
                bilinearSpanWide(record);
            } else {
                withFetch(source, [&](auto fetch) { bilinearWalk(source, fetch, walk, emitSpan(out)); });
            }
        },
        [out](int32_t n) { std::fill(out, out + n, SpanPixel{}); });
}
