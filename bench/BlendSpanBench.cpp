// Compositing spans beside pixman doing the same: 512 × 512 translucent
// premultiplied pixels composited into an opaque 512 × 512 destination with
// over, multiply, screen and add, and a layer group (two sources composited
// into a cleared group, the group faded to half alpha, then over the
// destination). Ours run as the paint pass does, a row of 256-pixel spans
// at a time, each source span widened from 32-bit pixels as a fill hands it
// over: through the stack's buffer (the destination row read into
// SpanPixels, the source blended in, the row written back), and, in the
// IntoRow rows, blended straight into the destination row as the
// preserved-destination span write does; pixman composites a8r8g8b8 images.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <random>
#include <vector>

#include "render/software/BlendModes.h"
#include "render/software/Canvas.h"
#include "render/software/ColorTransform.h"
#include "render/software/ColorTransformTable.h"
#include "render/software/RowTarget.h"
#include "render/software/SpanPixel.h"
#include "render/software/SpanTables.h"

namespace {

constexpr int kSize = 512;

// Premultiplied noise of every alpha, so that no path can skip work.
std::vector<uint32_t> translucentPixels(unsigned seed) {
    std::vector<uint32_t> pixels(size_t(kSize) * kSize);
    std::mt19937 random(seed);
    for (uint32_t& p : pixels) {
        uint32_t a = random() & 255;
        uint32_t r = (random() & 255) * a / 255, g = (random() & 255) * a / 255,
                 b = (random() & 255) * a / 255;
        p = a << 24 | r << 16 | g << 8 | b;
    }
    return pixels;
}

std::vector<uint32_t> opaquePixels() {
    std::vector<uint32_t> pixels(size_t(kSize) * kSize);
    std::mt19937 random(5);
    for (uint32_t& p : pixels) {
        p = 0xFF000000u | (random() & 0xFFFFFF);
    }
    return pixels;
}

struct OurRows {
    std::vector<uint32_t> destination = opaquePixels();
    std::vector<uint32_t> first = translucentPixels(1), second = translucentPixels(2);

    OurRows() { initSpanTables(); }

    static RowTarget rowOf(std::vector<uint32_t>& pixels, int y) {
        RowTarget target;
        target.rowBits = reinterpret_cast<uint8_t*>(pixels.data() + size_t(y) * kSize);
        target.format = kCanvasFormat8888;
        return target;
    }
    RowTarget row(int y) { return rowOf(destination, y); }
    // A source span as a fill hands it to the compositor: its 32-bit pixels
    // widened into SpanPixels.
    void sourceSpan(std::vector<uint32_t>& pixels, int y, int x, SpanPixel* span) {
        gRowReaders[kCanvasFormat8888](rowOf(pixels, y), x, x + kMaxSpan, span);
    }
};

void runOurs(benchmark::State& state, uint8_t mode) {
    OurRows rows;
    alignas(16) SpanPixel buffer[kMaxSpan];
    alignas(16) SpanPixel source[kMaxSpan];
    for (auto _ : state) {
        for (int y = 0; y < kSize; y++) {
            RowTarget target = rows.row(y);
            for (int x = 0; x < kSize; x += kMaxSpan) {
                rows.sourceSpan(rows.first, y, x, source);
                gRowReaders[kCanvasFormat8888](target, x, x + kMaxSpan, buffer);
                blendSpan(source, buffer, kMaxSpan, mode, false, nullptr);
                gRowWriters[kCanvasFormat8888](target, x, x + kMaxSpan, buffer, false);
            }
        }
        benchmark::DoNotOptimize(rows.destination.data());
    }
}

void runOursIntoRow(benchmark::State& state, uint8_t mode) {
    OurRows rows;
    alignas(16) SpanPixel source[kMaxSpan];
    for (auto _ : state) {
        for (int y = 0; y < kSize; y++) {
            RowTarget target = rows.row(y);
            for (int x = 0; x < kSize; x += kMaxSpan) {
                rows.sourceSpan(rows.first, y, x, source);
                blendSpanIntoRow(source, target, x, kMaxSpan, mode, nullptr);
            }
        }
        benchmark::DoNotOptimize(rows.destination.data());
    }
}

void runOursLayerGroup(benchmark::State& state, bool intoRow) {
    OurRows rows;
    ColorTransform half;
    half.alphaMultiplier = 128;
    half.classify();
    ColorTransformTable table;
    table.build(half, 7, true);
    alignas(16) SpanPixel buffer[kMaxSpan];
    alignas(16) SpanPixel group[kMaxSpan];
    alignas(16) SpanPixel source[kMaxSpan];
    for (auto _ : state) {
        for (int y = 0; y < kSize; y++) {
            RowTarget target = rows.row(y);
            for (int x = 0; x < kSize; x += kMaxSpan) {
                std::fill(group, group + kMaxSpan, SpanPixel{{0, 0, 0, 0}});
                rows.sourceSpan(rows.first, y, x, source);
                compositeSpanOver(source, group, kMaxSpan);
                rows.sourceSpan(rows.second, y, x, source);
                compositeSpanOver(source, group, kMaxSpan);
                table.apply(group, kMaxSpan);
                if (intoRow) {
                    blendSpanIntoRow(group, target, x, kMaxSpan, kBlendLayer, nullptr);
                    continue;
                }
                gRowReaders[kCanvasFormat8888](target, x, x + kMaxSpan, buffer);
                blendSpan(group, buffer, kMaxSpan, kBlendLayer, false, nullptr);
                gRowWriters[kCanvasFormat8888](target, x, x + kMaxSpan, buffer, false);
            }
        }
        benchmark::DoNotOptimize(rows.destination.data());
    }
}

struct PixmanImages {
    std::vector<uint32_t> destinationPixels = opaquePixels();
    std::vector<uint32_t> firstPixels = translucentPixels(1), secondPixels = translucentPixels(2);
    std::vector<uint32_t> groupPixels = std::vector<uint32_t>(size_t(kSize) * kSize);
    pixman_image_t* destination = image(destinationPixels);
    pixman_image_t* first = image(firstPixels);
    pixman_image_t* second = image(secondPixels);
    pixman_image_t* group = image(groupPixels);
    pixman_color_t halfColour{0, 0, 0, 0x8080};
    pixman_image_t* half = pixman_image_create_solid_fill(&halfColour);

    static pixman_image_t* image(std::vector<uint32_t>& pixels) {
        return pixman_image_create_bits(PIXMAN_a8r8g8b8, kSize, kSize, pixels.data(), kSize * 4);
    }
    ~PixmanImages() {
        for (pixman_image_t* i : {destination, first, second, group, half}) {
            pixman_image_unref(i);
        }
    }
};

void runPixman(benchmark::State& state, pixman_op_t op) {
    PixmanImages images;
    for (auto _ : state) {
        pixman_image_composite32(op, images.first, nullptr, images.destination, 0, 0, 0, 0, 0, 0, kSize,
                                 kSize);
        benchmark::DoNotOptimize(images.destinationPixels.data());
    }
}

void runPixmanLayerGroup(benchmark::State& state) {
    PixmanImages images;
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_CLEAR, images.group, nullptr, images.group, 0, 0, 0, 0, 0, 0,
                                 kSize, kSize);
        pixman_image_composite32(PIXMAN_OP_OVER, images.first, nullptr, images.group, 0, 0, 0, 0, 0, 0, kSize,
                                 kSize);
        pixman_image_composite32(PIXMAN_OP_OVER, images.second, nullptr, images.group, 0, 0, 0, 0, 0, 0,
                                 kSize, kSize);
        pixman_image_composite32(PIXMAN_OP_OVER, images.group, images.half, images.destination, 0, 0, 0, 0, 0,
                                 0, kSize, kSize);
        benchmark::DoNotOptimize(images.destinationPixels.data());
    }
}

}  // namespace

BENCHMARK_CAPTURE(runOurs, Over, kBlendNormal)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(runOursIntoRow, Over, kBlendNormal)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(runPixman, Over, PIXMAN_OP_OVER)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(runOurs, Multiply, kBlendMultiply)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(runPixman, Multiply, PIXMAN_OP_MULTIPLY)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(runOurs, Screen, kBlendScreen)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(runPixman, Screen, PIXMAN_OP_SCREEN)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(runOurs, Add, kBlendAdd)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(runOursIntoRow, Add, kBlendAdd)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(runPixman, Add, PIXMAN_OP_ADD)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(runOursLayerGroup, ThroughBuffer, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(runOursLayerGroup, IntoRow, true)->Unit(benchmark::kMicrosecond);
BENCHMARK(runPixmanLayerGroup)->Unit(benchmark::kMicrosecond);
