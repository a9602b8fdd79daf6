// The texture upload's row converters (5-6-5, 1-5-5-5, 8-bit palette and
// BGRA into RGBA) beside pixman's format conversion of the same rows
// (pixman_image_composite32 with PIXMAN_OP_SRC, a benchmark peer only).
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstdint>
#include <vector>

#include "render/gpu/interface/PixelRowConverter.h"

namespace {

constexpr int32_t kWidth = 1024;
constexpr int32_t kHeight = 256;

struct Source {
    int32_t format;
    pixman_format_code_t pixman;
    int32_t bytesPerPixel;
};

// Ours: one format into RGBA bytes (format 15); pixman: into a8b8g8r8,
// the same bytes on a little-endian machine.
constexpr Source kSources[] = {
    {8, PIXMAN_r5g6b5, 2},
    {6, PIXMAN_a1r5g5b5, 2},
    {3, PIXMAN_c8, 1},
    {11, PIXMAN_a8r8g8b8, 4},
};

std::vector<uint8_t> sourcePixels(int32_t bytesPerPixel) {
    std::vector<uint8_t> pixels(size_t(kWidth) * kHeight * size_t(bytesPerPixel));
    uint32_t seed = 12345;
    for (uint8_t& byte : pixels) {
        seed = seed * 1103515245u + 12345u;
        byte = uint8_t(seed >> 16);
    }
    return pixels;
}

std::vector<uint8_t> palettePixels() {
    std::vector<uint8_t> palette(256 * 4);
    for (size_t i = 0; i < palette.size(); i++)
        palette[i] = uint8_t(i * 7);
    return palette;
}

void BM_OursToRGBA(benchmark::State& state) {
    const Source& source = kSources[state.range(0)];
    std::vector<uint8_t> pixels = sourcePixels(source.bytesPerPixel);
    std::vector<uint8_t> palette = palettePixels();
    std::vector<uint8_t> target(size_t(kWidth) * kHeight * 4);
    auto reader = makeConverter(source.format, pixels.data(), kWidth * source.bytesPerPixel, kWidth, kHeight,
                                palette.data());
    auto writer = makeConverter(15, target.data(), kWidth * 4, kWidth, kHeight, nullptr);
    for (auto _ : state) {
        convertPixels(*reader, *writer);
        benchmark::DoNotOptimize(target.data());
    }
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}

void BM_PixmanToRGBA(benchmark::State& state) {
    const Source& source = kSources[state.range(0)];
    std::vector<uint8_t> pixels = sourcePixels(source.bytesPerPixel);
    std::vector<uint8_t> target(size_t(kWidth) * kHeight * 4);
    // pixman's indexed images take 15-bit colours with their own lookup;
    // its rows step in 32-bit words, which these widths give.
    pixman_indexed_t indexed{};
    for (uint32_t i = 0; i < 256; i++)
        indexed.rgba[i] = 0xff000000u | (i * 0x010203u);
    pixman_image_t* from = pixman_image_create_bits(source.pixman, kWidth, kHeight,
                                                    reinterpret_cast<uint32_t*>(pixels.data()),
                                                    kWidth * source.bytesPerPixel);
    if (source.pixman == PIXMAN_c8)
        pixman_image_set_indexed(from, &indexed);
    pixman_image_t* to = pixman_image_create_bits(PIXMAN_a8b8g8r8, kWidth, kHeight,
                                                  reinterpret_cast<uint32_t*>(target.data()), kWidth * 4);
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_SRC, from, nullptr, to, 0, 0, 0, 0, 0, 0, kWidth, kHeight);
        benchmark::DoNotOptimize(target.data());
    }
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
    pixman_image_unref(to);
    pixman_image_unref(from);
}

// 0: 5-6-5, 1: 1-5-5-5, 2: 8-bit palette, 3: BGRA.
BENCHMARK(BM_OursToRGBA)->DenseRange(0, 3);
BENCHMARK(BM_PixmanToRGBA)->DenseRange(0, 3);

}  // namespace
