// The blur filter on a 512 × 512 premultiplied image (boxes of 4 and 16,
// one and three passes) beside a plain separable running-sum box blur of
// the same passes written here and pixman's separable convolution with the
// same box; and a glow on text-like strokes beside a blur of their alpha
// plus pixman's OVER of the colour through it. Last, on its own, an inner
// knockout shadow whose blur pads its alpha plane to 1943 × 18967 samples
// around a 48 × 48 object, at 31 passes.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "content/parsing/SwfStreamParser.h"
#include "display/filters/BlurFilter.h"
#include "display/filters/DropShadowFilter.h"
#include "display/filters/FilterChain.h"
#include "display/filters/FilterList.h"
#include "tests/render/software/support/PixelCanvas.h"

namespace {

constexpr int32_t kSide = 512;

void fillImage(PixelCanvas& canvas) {
    uint32_t seed = 12345;
    canvas.fill32With([&] {
        seed = seed * 1664525u + 1013904223u;
        const uint32_t alpha = seed >> 24;
        return alpha << 24 | (((seed >> 8) & 255) * alpha / 255) << 16 |
               (((seed >> 16) & 255) * alpha / 255) << 8;
    });
}

// Thin horizontal and vertical strokes, as glyphs give: mostly clear.
void fillStrokes(PixelCanvas& canvas) {
    canvas.fill32(0);
    for (int32_t y = 0; y < canvas.height(); y++)
        for (int32_t x = 0; x < canvas.width(); x++)
            if ((y % 16 < 2 && x % 12 < 9) || (x % 12 == 3 && y % 16 < 12))
                canvas.setPixel32(x, y, 0xFF202020);
}

// One running-sum pass of a box of `width` samples (odd, centred), the
// edges clamped, over `n` values `stride` apart.
template <class T>
void boxPass(const T* in, T* out, int32_t n, int32_t stride, int32_t width, int channels) {
    const int32_t half = width / 2;
    for (int c = 0; c < channels; c++) {
        auto at = [&](int32_t i) -> uint32_t {
            i = std::clamp(i, 0, n - 1);
            if constexpr (sizeof(T) == 1)
                return in[int64_t(i) * stride];
            else
                return (in[int64_t(i) * stride] >> (8 * c)) & 255;
        };
        uint32_t sum = 0;
        for (int32_t k = -half; k <= half; k++)
            sum += at(k);
        for (int32_t i = 0; i < n; i++) {
            const uint32_t value = sum / uint32_t(width);
            if constexpr (sizeof(T) == 1) {
                out[int64_t(i) * stride] = T(value);
            } else {
                T& o = out[int64_t(i) * stride];
                o = (o & ~(255u << (8 * c))) | value << (8 * c);
            }
            sum += at(i + half + 1) - at(i - half);
        }
    }
}

// Rows then columns, `passes` times each, ping-ponging two buffers.
template <class T>
void plainBoxBlur(std::vector<T>& image, std::vector<T>& scratch, int32_t width, int32_t height, int32_t box,
                  int32_t passes, int channels) {
    for (int32_t p = 0; p < passes; p++) {
        for (int32_t y = 0; y < height; y++)
            boxPass(image.data() + int64_t(y) * width, scratch.data() + int64_t(y) * width, width, 1, box,
                    channels);
        std::swap(image, scratch);
    }
    for (int32_t p = 0; p < passes; p++) {
        for (int32_t x = 0; x < width; x++)
            boxPass(image.data() + x, scratch.data() + x, height, width, box, channels);
        std::swap(image, scratch);
    }
}

void BM_BlurFilter(benchmark::State& state) {
    PixelCanvas source{kSide, kSide, kCanvasFormat8888}, dest{kSide, kSide, kCanvasFormat8888};
    fillImage(source);
    BlurFilter blur;
    blur.blurX = blur.blurY = double(state.range(0));
    blur.quality = int32_t(state.range(1));
    source.lock(nullptr, 0);
    dest.lock(nullptr, 0);
    for (auto _ : state) {
        blur.blurRect(source, {0, kSide, 0, kSide}, dest, {0, 0}, {}, FilterContext{});
        benchmark::DoNotOptimize(dest.memory());
    }
    dest.unlock(0);
    source.unlock(0);
}

void BM_PlainBoxBlur(benchmark::State& state) {
    PixelCanvas source{kSide, kSide, kCanvasFormat8888};
    fillImage(source);
    const std::vector<uint32_t> original = source.pixels32();
    std::vector<uint32_t> image, scratch(original.size());
    // The filter's box of b pixels covers b + 1 samples when b is even.
    const int32_t box = int32_t(state.range(0)) | 1;
    for (auto _ : state) {
        image = original;
        plainBoxBlur(image, scratch, kSide, kSide, box, int32_t(state.range(1)), 4);
        benchmark::DoNotOptimize(image.data());
    }
}

void BM_PixmanBoxBlur(benchmark::State& state) {
    PixelCanvas source{kSide, kSide, kCanvasFormat8888};
    fillImage(source);
    std::vector<uint32_t> a = source.pixels32(), b(a.size());
    pixman_image_t* first = pixman_image_create_bits(PIXMAN_a8r8g8b8, kSide, kSide, a.data(), kSide * 4);
    pixman_image_t* second = pixman_image_create_bits(PIXMAN_a8r8g8b8, kSide, kSide, b.data(), kSide * 4);
    int values = 0;
    const pixman_fixed_t box = pixman_int_to_fixed(int(state.range(0)));
    pixman_fixed_t* params = pixman_filter_create_separable_convolution(
        &values, box, box, PIXMAN_KERNEL_IMPULSE, PIXMAN_KERNEL_IMPULSE, PIXMAN_KERNEL_BOX, PIXMAN_KERNEL_BOX,
        0, 0);
    for (pixman_image_t* image : {first, second}) {
        pixman_image_set_filter(image, PIXMAN_FILTER_SEPARABLE_CONVOLUTION, params, values);
        pixman_image_set_repeat(image, PIXMAN_REPEAT_PAD);
    }
    for (auto _ : state) {
        pixman_image_t* from = first;
        pixman_image_t* to = second;
        for (int64_t p = 0; p < state.range(1); p++) {
            pixman_image_composite32(PIXMAN_OP_SRC, from, nullptr, to, 0, 0, 0, 0, 0, 0, kSide, kSide);
            std::swap(from, to);
        }
        benchmark::DoNotOptimize(b.data());
    }
    free(params);
    pixman_image_unref(first);
    pixman_image_unref(second);
}

// Box sizes and passes of the comparison.
void blurSizes(benchmark::internal::Benchmark* b) {
    for (int64_t box : {4, 16})
        for (int64_t passes : {1, 3})
            b->Args({box, passes});
}

BENCHMARK(BM_BlurFilter)->Apply(blurSizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainBoxBlur)->Apply(blurSizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PixmanBoxBlur)->Apply(blurSizes)->Unit(benchmark::kMillisecond);

constexpr int32_t kTextWidth = 400;
constexpr int32_t kTextHeight = 60;

Canvas* makeBenchCanvas(int32_t width, int32_t height, int32_t format, uint32_t) {
    return new PixelCanvas(width, height, format);
}

void BM_GlowOnText(benchmark::State& state) {
    PixelCanvas text{kTextWidth, kTextHeight, kCanvasFormat8888};
    fillStrokes(text);
    GlowFilter glow;
    const SRECT whole{0, kTextWidth, 0, kTextHeight};
    SRECT bounds;
    glow.calcBounds(whole, whole, bounds, 1, {});
    PixelCanvas out{bounds.xmax - bounds.xmin, bounds.ymax - bounds.ymin, kCanvasFormat8888};
    FilterContext context;
    context.makeCanvas = makeBenchCanvas;
    for (auto _ : state) {
        glow.applyFilter(&text, whole, &out, bounds, whole, {}, context);
        benchmark::DoNotOptimize(out.memory());
    }
}

void BM_AlphaBlurThenPixmanOver(benchmark::State& state) {
    PixelCanvas text{kTextWidth, kTextHeight, kCanvasFormat8888};
    fillStrokes(text);
    // The glow's reach: 4 pixels on each side.
    const int32_t width = kTextWidth + 8, height = kTextHeight + 8;
    std::vector<uint8_t> original(size_t(width) * height), alpha, scratch(original.size());
    for (int32_t y = 0; y < kTextHeight; y++)
        for (int32_t x = 0; x < kTextWidth; x++)
            original[size_t(y + 4) * width + x + 4] = uint8_t(text.pixel32(x, y) >> 24);
    std::vector<uint32_t> dest(size_t(width) * height), objectPixels(size_t(width) * height);
    for (int32_t y = 0; y < kTextHeight; y++)
        for (int32_t x = 0; x < kTextWidth; x++)
            objectPixels[size_t(y + 4) * width + x + 4] = text.pixel32(x, y);
    const int32_t stride = (width + 3) & ~3;
    std::vector<uint8_t> mask(size_t(stride) * height);
    pixman_image_t* maskImage =
        pixman_image_create_bits(PIXMAN_a8, width, height, reinterpret_cast<uint32_t*>(mask.data()), stride);
    pixman_image_t* destImage =
        pixman_image_create_bits(PIXMAN_a8r8g8b8, width, height, dest.data(), width * 4);
    pixman_image_t* object =
        pixman_image_create_bits(PIXMAN_a8r8g8b8, width, height, objectPixels.data(), width * 4);
    const pixman_color_t red{0xFFFF, 0, 0, 0xFFFF};
    pixman_image_t* colour = pixman_image_create_solid_fill(&red);
    for (auto _ : state) {
        alpha = original;
        plainBoxBlur(alpha, scratch, width, height, 7, 1, 1);
        for (int32_t y = 0; y < height; y++)
            for (int32_t x = 0; x < width; x++)
                mask[size_t(y) * stride + x] = uint8_t(std::min(255, 2 * alpha[size_t(y) * width + x]));
        std::memset(dest.data(), 0, dest.size() * 4);
        pixman_image_composite32(PIXMAN_OP_OVER, colour, maskImage, destImage, 0, 0, 0, 0, 0, 0, width,
                                 height);
        pixman_image_composite32(PIXMAN_OP_OVER, object, nullptr, destImage, 0, 0, 0, 0, 0, 0, width, height);
        benchmark::DoNotOptimize(dest.data());
    }
    pixman_image_unref(colour);
    pixman_image_unref(object);
    pixman_image_unref(destImage);
    pixman_image_unref(maskImage);
}

BENCHMARK(BM_GlowOnText)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AlphaBlurThenPixmanOver)->Unit(benchmark::kMicrosecond);

// A shadow record (inner, knockout, 31 passes, blurs of 63.5 × 253) drawn
// at a scale of 2 × 5: only what the passes carry into the 48 × 48 output
// is blurred.
void BM_InnerShadowOfATallPlane(benchmark::State& state) {
    std::vector<uint8_t> record{0x01, 0x00, 0x00, 0x04, 0x00, 0xf5, 0xc8, 0x80,
                                0x3f, 0x00, 0x00, 0x00, 0xfd, 0x00, 0xff};
    SwfStreamParser in;
    in.attach(record.data(), 0, int32_t(record.size()));
    in.end = int32_t(record.size());
    FilterList list;
    list.readFromStream(in);
    PixelCanvas source{48, 48, kCanvasFormat8888};
    fillImage(source);
    const FilterScale scale{2.0, 5.0};
    const SRECT whole{0, 48, 0, 48};
    const SRECT bounds = filterChainBounds(list, whole, whole, 1, scale);
    PixelCanvas out{bounds.xmax - bounds.xmin, bounds.ymax - bounds.ymin, kCanvasFormat8888};
    FilterContext context;
    context.makeCanvas = makeBenchCanvas;
    for (auto _ : state) {
        applyFilterChain(list, source, 48, 48, out, scale, context);
        benchmark::DoNotOptimize(out.memory());
    }
}

BENCHMARK(BM_InnerShadowOfATallPlane)->Unit(benchmark::kMillisecond);

}  // namespace
