// A bitmap mapped in perspective beside pixman's projective transform: a
// 512 × 512 premultiplied 32-bit bitmap on a plane turned 40° about its
// vertical axis, seen by a camera of focal length 500, fills 512 × 512
// destination pixels, nearest and smoothed (bilinear). Ours run the
// perspective spans row by row in chunks of 256 and store the pixels into a
// 32-bit canvas; pixman composites with PIXMAN_OP_SRC from an a8r8g8b8
// image under the same 3 × 3 transform (samples clamped to the edge, as
// ours are) into an a8r8g8b8 image.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cmath>
#include <random>
#include <vector>

#include "render/software/SpanPixel.h"
#include "render/software/kernels/PerspectiveSpans.h"

namespace {

constexpr int kBitmapSize = 512;
constexpr int kCanvasSize = 512;
constexpr double kFocalLength = 500;
constexpr double kTurn = 0.6981317007977318;  // 40°

// Opaque noise, so that no path can skip work.
const std::vector<uint32_t>& bitmapPixels() {
    static const std::vector<uint32_t> pixels = [] {
        std::vector<uint32_t> p(size_t(kBitmapSize) * kBitmapSize);
        std::mt19937 random(83);
        for (uint32_t& value : p)
            value = 0xFF000000u | (random() & 0xFFFFFF);
        return p;
    }();
    return pixels;
}

// The plane's corner (u, v in 0..1) on the canvas and its perspective
// weight 1 / z: the bitmap centred on the axis, turned, one focal length
// away.
void projectCorner(float u, float v, float position[2], float uvt[3]) {
    const double x = (u - 0.5) * kBitmapSize, y = (v - 0.5) * kBitmapSize;
    const double tx = x * std::cos(kTurn), tz = -x * std::sin(kTurn) + kFocalLength;
    position[0] = float(kFocalLength * tx / tz + kCanvasSize / 2.0);
    position[1] = float(kFocalLength * y / tz + kCanvasSize / 2.0);
    uvt[0] = u, uvt[1] = v, uvt[2] = float(1 / tz);
}

PerspectiveMapping planeMapping() {
    float positions[3][2], uvt[3][3];
    projectCorner(0, 0, positions[0], uvt[0]);
    projectCorner(1, 0, positions[1], uvt[1]);
    projectCorner(0, 1, positions[2], uvt[2]);
    PerspectiveMapping mapping;
    setupPerspectiveMapping(positions, uvt, kBitmapSize, kBitmapSize, false, mapping);
    return mapping;
}

void runOurs(benchmark::State& state, bool smooth) {
    const PerspectiveMapping mapping = planeMapping();
    const auto* pixels = reinterpret_cast<const uint8_t*>(bitmapPixels().data());
    std::vector<uint32_t> canvas(size_t(kCanvasSize) * kCanvasSize);
    std::vector<SpanPixel> span(kMaxSpan);
    for (auto _ : state) {
        for (int y = 0; y < kCanvasSize; y++) {
            PerspectiveSpanState row;
            perspectiveSetup(mapping, float(y), 0, row);
            uint32_t* out = canvas.data() + size_t(y) * kCanvasSize;
            for (int x = 0; x < kCanvasSize; x += kMaxSpan) {
                perspectiveSpan32(row, pixels, kBitmapSize * 4, kMaxSpan, span.data(), smooth, false);
                for (int i = 0; i < kMaxSpan; i++)
                    out[x + i] = span[i].toArgb();
            }
        }
        benchmark::DoNotOptimize(canvas.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kCanvasSize * kCanvasSize);
}

void runPixman(benchmark::State& state, pixman_filter_t filter) {
    // The mapping's rows give canvas (x, y, 1) to 16.16 bitmap positions
    // times W: the same projective transform in bitmap pixels.
    const PerspectiveMapping mapping = planeMapping();
    const double scale = 65536.0 * kBitmapSize / (kBitmapSize - 1);
    pixman_f_transform_t f;
    for (int c = 0; c < 3; c++) {
        f.m[0][c] = mapping.rows[0][c] / scale;
        f.m[1][c] = mapping.rows[1][c] / scale;
        f.m[2][c] = mapping.rows[2][c];
    }
    pixman_transform_t transform;
    pixman_transform_from_pixman_f_transform(&transform, &f);
    std::vector<uint32_t> source = bitmapPixels();
    std::vector<uint32_t> destination(size_t(kCanvasSize) * kCanvasSize);
    pixman_image_t* src =
        pixman_image_create_bits(PIXMAN_a8r8g8b8, kBitmapSize, kBitmapSize, source.data(), kBitmapSize * 4);
    pixman_image_t* dst =
        pixman_image_create_bits(PIXMAN_a8r8g8b8, kCanvasSize, kCanvasSize, destination.data(), kCanvasSize * 4);
    pixman_image_set_transform(src, &transform);
    pixman_image_set_filter(src, filter, nullptr, 0);
    pixman_image_set_repeat(src, PIXMAN_REPEAT_PAD);
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_SRC, src, nullptr, dst, 0, 0, 0, 0, 0, 0, kCanvasSize, kCanvasSize);
        benchmark::DoNotOptimize(destination.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kCanvasSize * kCanvasSize);
    pixman_image_unref(src);
    pixman_image_unref(dst);
}

void BM_OursPerspectiveNearest(benchmark::State& s) {
    runOurs(s, false);
}
void BM_PixmanPerspectiveNearest(benchmark::State& s) {
    runPixman(s, PIXMAN_FILTER_NEAREST);
}
void BM_OursPerspectiveSmoothed(benchmark::State& s) {
    runOurs(s, true);
}
void BM_PixmanPerspectiveSmoothed(benchmark::State& s) {
    runPixman(s, PIXMAN_FILTER_BILINEAR);
}

}  // namespace

BENCHMARK(BM_OursPerspectiveNearest)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PixmanPerspectiveNearest)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OursPerspectiveSmoothed)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PixmanPerspectiveSmoothed)->Unit(benchmark::kMicrosecond);
