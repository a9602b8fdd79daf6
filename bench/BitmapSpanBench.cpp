// Bitmap fill spans beside pixman doing the same: a 1024 × 1024 premultiplied
// 32-bit bitmap drawn into 512 × 512 destination pixels, unscaled, scaled by
// 4/3 and rotated by 20° at 0.9, with nearest and bilinear sampling. Ours
// run row by row through the direct copiers (32-bit canvas pixels) and the
// samplers (SpanPixels, in chunks of 256), and the unscaled copy also as
// the painters take a block of rows painted alike, in one call; pixman
// composites with PIXMAN_OP_SRC from an a8r8g8b8 image under the same
// transform into an a8r8g8b8 image. Every sample lies inside the bitmap in
// both.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "render/bitmap/SBitmapCore.h"
#include "render/software/RColor.h"
#include "render/software/kernels/BitmapSampler.h"

namespace {

constexpr int kSourceSize = 1024;
constexpr int kDestinationSize = 512;

// Destination pixels to bitmap pixels: u = a·x + c·y + tx, v = b·x + d·y + ty.
struct SpanTransform {
    double a, b, c, d, tx, ty;
};

constexpr SpanTransform kUnscaled{1, 0, 0, 1, 0, 0};
constexpr SpanTransform kScaled{0.75, 0, 0, 0.75, 10, 10};
const SpanTransform kRotated{0.9 * std::cos(0.349065850398866),
                             0.9 * std::sin(0.349065850398866),
                             -0.9 * std::sin(0.349065850398866),
                             0.9 * std::cos(0.349065850398866),
                             200,
                             100};

int32_t toFixed(double value) {
    return int32_t(std::lround(value * 65536));
}

// Opaque noise, so that no path can skip work.
const std::vector<uint32_t>& sourcePixels() {
    static const std::vector<uint32_t> pixels = [] {
        std::vector<uint32_t> p(size_t(kSourceSize) * kSourceSize);
        std::mt19937 random(39);
        for (uint32_t& value : p) {
            value = 0xFF000000u | (random() & 0xFFFFFF);
        }
        return p;
    }();
    return pixels;
}

struct OurSpans {
    OurSpans() {
        core.setup(bm32Bit, kSourceSize, kSourceSize, nullptr, false, false);
        std::memcpy(core.bits(), sourcePixels().data(), sourcePixels().size() * 4);
        core.lockBits(false);
        sampler.fill = &fill;
        sampler.source = &core;
    }
    ~OurSpans() { core.unlockBits(); }

    void setTransform(const SpanTransform& t) {
        sampler.stepXX = toFixed(t.a);
        sampler.stepXY = toFixed(t.b);
        sampler.stepYX = toFixed(t.c);
        sampler.stepYY = toFixed(t.d);
        originU = toFixed(t.tx);
        originV = toFixed(t.ty);
    }
    // In 16.16 fixed point, as the painters step from row to row (the same
    // positions as the exact ones for the unscaled and scaled transforms).
    // The halves are stored apart, as the painters' run walker stores them:
    // merged into one 64-bit store, the routines' 32-bit reads of the upper
    // half would wait for the store to reach the cache at every row.
    void rowStart(int y, int32_t uv[2]) const {
        uv[0] = originU + y * sampler.stepYX;
        benchmark::ClobberMemory();
        uv[1] = originV + y * sampler.stepYY;
    }

    SBitmapCore core;
    RColor fill{true};
    BitmapSampler sampler;
    int32_t originU = 0, originV = 0;
    std::vector<uint32_t> canvas = std::vector<uint32_t>(size_t(kDestinationSize) * kDestinationSize);
    std::vector<SpanPixel> span = std::vector<SpanPixel>(kMaxSpan);
};

// Every destination row from its first position; `row` runs our routines
// over it.
template <class Row>
void runOurs(benchmark::State& state, const SpanTransform& t, Row row) {
    OurSpans ours;
    ours.setTransform(t);
    for (auto _ : state) {
        for (int y = 0; y < kDestinationSize; y++) {
            int32_t uv[2];
            ours.rowStart(y, uv);
            row(ours, y, uv);
        }
        benchmark::DoNotOptimize(ours.canvas.data());
        benchmark::DoNotOptimize(ours.span.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kDestinationSize * kDestinationSize);
}

void runOurCopy(benchmark::State& state, const SpanTransform& t, BitmapCopyRun copy) {
    runOurs(state, t, [copy](OurSpans& ours, int y, int32_t uv[2]) {
        copy(ours.sampler, uv, kDestinationSize, ours.canvas.data() + size_t(y) * kDestinationSize);
    });
}

// The whole destination as one block of rows.
void runOurCopyBlock(benchmark::State& state, const SpanTransform& t) {
    OurSpans ours;
    ours.setTransform(t);
    for (auto _ : state) {
        int32_t uv[2];
        ours.rowStart(0, uv);
        if (copyNearestRowsTo8888(ours.sampler, uv, kDestinationSize, kDestinationSize, ours.canvas.data(),
                                  kDestinationSize) != kDestinationSize) {
            state.SkipWithError("the rows were not copied as a block");
            break;
        }
        benchmark::DoNotOptimize(ours.canvas.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kDestinationSize * kDestinationSize);
}

void runOurSpan(benchmark::State& state, const SpanTransform& t, BitmapSampleRun sample) {
    runOurs(state, t, [sample](OurSpans& ours, int, int32_t uv[2]) {
        for (int x = 0; x < kDestinationSize; x += kMaxSpan) {
            sample(ours.sampler, uv, kMaxSpan, ours.span.data());
        }
    });
}

void runPixman(benchmark::State& state, const SpanTransform& t, pixman_filter_t filter) {
    std::vector<uint32_t> source = sourcePixels();
    std::vector<uint32_t> destination(size_t(kDestinationSize) * kDestinationSize);
    pixman_image_t* src =
        pixman_image_create_bits(PIXMAN_a8r8g8b8, kSourceSize, kSourceSize, source.data(), kSourceSize * 4);
    pixman_image_t* dst = pixman_image_create_bits(PIXMAN_a8r8g8b8, kDestinationSize, kDestinationSize,
                                                   destination.data(), kDestinationSize * 4);
    pixman_transform_t transform = {{{toFixed(t.a), toFixed(t.c), toFixed(t.tx)},
                                     {toFixed(t.b), toFixed(t.d), toFixed(t.ty)},
                                     {0, 0, pixman_fixed_1}}};
    pixman_image_set_transform(src, &transform);
    pixman_image_set_filter(src, filter, nullptr, 0);
    pixman_image_set_repeat(src, PIXMAN_REPEAT_NONE);
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_SRC, src, nullptr, dst, 0, 0, 0, 0, 0, 0, kDestinationSize,
                                 kDestinationSize);
        benchmark::DoNotOptimize(destination.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kDestinationSize * kDestinationSize);
    pixman_image_unref(src);
    pixman_image_unref(dst);
}

void BM_OursNearestCopyUnscaled(benchmark::State& s) {
    runOurCopy(s, kUnscaled, copyNearestTo8888);
}
void BM_OursNearestCopyUnscaledBlock(benchmark::State& s) {
    runOurCopyBlock(s, kUnscaled);
}
void BM_OursNearestSpanUnscaled(benchmark::State& s) {
    runOurSpan(s, kUnscaled, sampleNearest);
}
void BM_PixmanNearestUnscaled(benchmark::State& s) {
    runPixman(s, kUnscaled, PIXMAN_FILTER_NEAREST);
}
void BM_OursNearestCopyScaled(benchmark::State& s) {
    runOurCopy(s, kScaled, copyNearestTo8888);
}
void BM_OursNearestSpanScaled(benchmark::State& s) {
    runOurSpan(s, kScaled, sampleNearest);
}
void BM_PixmanNearestScaled(benchmark::State& s) {
    runPixman(s, kScaled, PIXMAN_FILTER_NEAREST);
}
void BM_OursNearestCopyRotated(benchmark::State& s) {
    runOurCopy(s, kRotated, copyNearestTo8888);
}
void BM_OursNearestSpanRotated(benchmark::State& s) {
    runOurSpan(s, kRotated, sampleNearest);
}
void BM_PixmanNearestRotated(benchmark::State& s) {
    runPixman(s, kRotated, PIXMAN_FILTER_NEAREST);
}
void BM_OursBilinearCopyScaled(benchmark::State& s) {
    runOurCopy(s, kScaled, copyBilinearTo8888);
}
void BM_OursBilinearSpanScaled(benchmark::State& s) {
    runOurSpan(s, kScaled, sampleBilinear);
}
void BM_PixmanBilinearScaled(benchmark::State& s) {
    runPixman(s, kScaled, PIXMAN_FILTER_BILINEAR);
}
void BM_OursBilinearCopyRotated(benchmark::State& s) {
    runOurCopy(s, kRotated, copyBilinearTo8888);
}
void BM_OursBilinearSpanRotated(benchmark::State& s) {
    runOurSpan(s, kRotated, sampleBilinear);
}
void BM_PixmanBilinearRotated(benchmark::State& s) {
    runPixman(s, kRotated, PIXMAN_FILTER_BILINEAR);
}

BENCHMARK(BM_OursNearestCopyUnscaled)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OursNearestCopyUnscaledBlock)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OursNearestSpanUnscaled)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PixmanNearestUnscaled)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OursNearestCopyScaled)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OursNearestSpanScaled)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PixmanNearestScaled)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OursNearestCopyRotated)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OursNearestSpanRotated)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PixmanNearestRotated)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OursBilinearCopyScaled)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OursBilinearSpanScaled)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PixmanBilinearScaled)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OursBilinearCopyRotated)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OursBilinearSpanRotated)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PixmanBilinearRotated)->Unit(benchmark::kMicrosecond);

}  // namespace
