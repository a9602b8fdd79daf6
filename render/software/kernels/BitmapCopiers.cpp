// The direct copiers of bitmap fills: canvas pixels of the current row, or
// of a block of rows, written straight from the bitmap, for fills without
// colour transform.
#include <algorithm>

#include "render/bitmap/SBitmapCore.h"
#include "render/software/kernels/BilinearSpan.h"
#include "render/software/kernels/BitmapSampler.h"
#include "render/software/kernels/BitmapSource.h"
#include "render/software/kernels/NearestSpan32.h"

namespace {

// A 16-bit pixel as it is stored.
struct FetchRaw16 {
    uint16_t operator()(const uint8_t* row, int32_t x) const { return loadPixel16(row + 2 * x); }
};

uint16_t pack555(uint32_t argb) {
    return uint16_t(((argb >> 19) & 31) << 10 | ((argb >> 11) & 31) << 5 | ((argb >> 3) & 31));
}

// Copiers leave the canvas as it is when the bitmap has nothing to read.
void copyNothing(int32_t) {}

}  // namespace

void copyNearestTo555(const BitmapSampler& sampler, int32_t uv[2], int32_t count, void* out) {
    auto* pixels = static_cast<uint16_t*>(out);
    runSampleWalk(
        *sampler.source, sampler.stepXX, sampler.stepXY, uv, count,
        [pixels](const BitmapSource& source, const SampleWalk& walk) {
            if (source.format == bm16Bit) {
                nearestWalk(source, FetchRaw16{}, walk, [pixels](int32_t i, uint16_t p) { pixels[i] = p; });
                return;
            }
            withFetch(source, [&](auto fetch) {
                nearestWalk(source, fetch, walk,
                            [pixels](int32_t i, uint32_t argb) { pixels[i] = pack555(argb); });
            });
        },
        copyNothing);
}

namespace {

// Runs that are not one-to-one rows: the general walk, kept out of line so
// that the one-to-one rows reach their loop without its frame.
[[gnu::noinline]] void copyNearestWalkTo8888(const BitmapSampler& sampler, int32_t uv[2], int32_t count,
                                             uint32_t* pixels, uint32_t opaque) {
    runSampleWalk(
        *sampler.source, sampler.stepXX, sampler.stepXY, uv, count,
        [pixels, opaque](const BitmapSource& source, const SampleWalk& walk) {
            if (takesVectorLoops(source, walk)) {
                nearestSpan32Packed(source, walk, opaque, pixels);
                return;
            }
            withFetch(source, [&](auto fetch) {
                nearestWalk(source, fetch, walk,
                            [pixels, opaque](int32_t i, uint32_t argb) { pixels[i] = argb | opaque; });
            });
        },
        copyNothing);
}

}  // namespace

void copyNearestTo8888(const BitmapSampler& sampler, int32_t uv[2], int32_t count, void* out) {
    auto* pixels = static_cast<uint32_t*>(out);
    uint32_t opaque = sampler.paintsOpaquely() ? 0xFF000000u : 0;
    if (OneToOneRow32 row = oneToOneRow32(sampler, uv, count); row.pixels) {
        uv[0] = int32_t(uint32_t(uv[0]) + (uint32_t(count) << 16));
        nearestRow32Packed(row, count, opaque, pixels);
        return;
    }
    copyNearestWalkTo8888(sampler, uv, count, pixels, opaque);
}

int32_t copyNearestRowsTo8888(const BitmapSampler& sampler, const int32_t uv[2], int32_t count, int32_t rows,
                              uint32_t* out, int64_t outStride) {
    OneToOneRow32 first = oneToOneRow32(sampler, uv, count);
    if (!first.pixels || sampler.stepYX != 0 || sampler.stepYY != 65536 || rows <= 0) {
        return 0;
    }
    const SBitmapCore& core = *sampler.source;
    rows = std::min(rows, core.height() - (uv[1] >> 16));
    nearestRows32Packed(first.pixels, core.rowBytes(), rows, count, sampler.paintsOpaquely() ? 0xFF000000u : 0,
                        out, outStride);
    return rows;
}

void copyBilinearTo8888(const BitmapSampler& sampler, int32_t uv[2], int32_t count, void* out) {
    auto* pixels = static_cast<uint32_t*>(out);
    runSampleWalk(
        *sampler.source, sampler.stepXX, sampler.stepXY, uv, count,
        [pixels](const BitmapSource& source, const SampleWalk& walk) {
            if (takesVectorLoops(source, walk)) {
                BilinearSpanRecord record = bilinearRecordFor(source, walk, pixels);
                bilinearSpanPacked(record);
                return;
            }
            withFetch(source, [&](auto fetch) {
                bilinearWalk(source, fetch, walk, [pixels](int32_t i, uint32_t argb) { pixels[i] = argb; });
            });
        },
        copyNothing);
}
