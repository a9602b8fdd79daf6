// BitmapData's pixel operations and encoders on 1024 × 1024 bitmaps: the
// search operations (threshold, paletteMap, copyChannel, colour bounds,
// flood fill), the noise makers (noise, perlinNoise at 1 and 4 octaves),
// and encode as PNG (beside libpng on the same straight RGBA, at its
// defaults and at our zlib level, a benchmark peer only), JPEG and JPEG XR.
#include <benchmark/benchmark.h>
#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <vector>

#include "content/images/BitmapEncode.h"
#include "content/images/PngEncoder.h"
#include "render/bitmap/ops/BitmapPixelOps.h"

namespace {

constexpr int32_t kSide = 1024;

// A picture of gradients and grain, opaque or with a falling alpha.
struct BenchBitmap {
    std::vector<uint32_t> words;
    BitmapPixels view;

    explicit BenchBitmap(bool transparent) : words(size_t(kSide) * kSide) {
        view = {words.data(), kSide, kSide, kSide, transparent};
        uint32_t noise = 12345;
        for (int32_t y = 0; y < kSide; y++) {
            for (int32_t x = 0; x < kSide; x++) {
                noise = noise * 1103515245 + 12345;
                const int grain = int(noise >> 28) - 8;
                const uint32_t straight = uint32_t(transparent ? 255 - y / 8 : 255) << 24 |
                                          uint32_t(std::clamp(x / 4 + grain, 0, 255)) << 16 |
                                          uint32_t(std::clamp(y / 4 + grain, 0, 255)) << 8 |
                                          uint32_t(std::clamp(((x ^ y) & 0xFF) / 2 + 64 + grain, 0, 255));
                view.at(x, y) = view.storedOf(straight);
            }
        }
    }
};

const SRECT kAll{0, kSide, 0, kSide};

void setPixelCount(benchmark::State& state) {
    state.SetItemsProcessed(int64_t(state.iterations()) * kSide * kSide);
}

void BM_Threshold(benchmark::State& state) {
    BenchBitmap source(false), destination(false);
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            threshold(source.view, kAll, {0, 0}, destination.view,
                      {ThresholdTest::greater, 0x00808080, 0xFF00FF00, 0x00FFFFFF, true}));
    }
    setPixelCount(state);
}
BENCHMARK(BM_Threshold);

void BM_PaletteMap(benchmark::State& state) {
    BenchBitmap source(true), destination(true);
    int32_t red[256], blue[256];
    for (int i = 0; i < 256; i++) {
        red[i] = (255 - i) << 16;
        blue[i] = i / 2;
    }
    for (auto _ : state) {
        paletteMap(source.view, kAll, {0, 0}, destination.view, {red, nullptr, blue, nullptr});
    }
    setPixelCount(state);
}
BENCHMARK(BM_PaletteMap);

void BM_CopyChannel(benchmark::State& state) {
    BenchBitmap source(true), destination(true);
    for (auto _ : state) {
        copyChannel(source.view, kAll, {0, 0}, destination.view, kChannelRed, kChannelAlpha);
    }
    setPixelCount(state);
}
BENCHMARK(BM_CopyChannel);

void BM_ColorBounds(benchmark::State& state) {
    BenchBitmap bitmap(false);
    for (auto _ : state) {
        benchmark::DoNotOptimize(colorBoundsRect(bitmap.view, 0xFFFFFFFF, 0xFF123456, true));
    }
    setPixelCount(state);
}
BENCHMARK(BM_ColorBounds);

void BM_FloodFill(benchmark::State& state) {
    BenchBitmap bitmap(false);
    uint32_t colour = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::fill(bitmap.words.begin(), bitmap.words.end(), 0xFF000000u | colour);
        state.ResumeTiming();
        benchmark::DoNotOptimize(floodFill(bitmap.view, kSide / 2, kSide / 2, ++colour));
    }
    setPixelCount(state);
}
BENCHMARK(BM_FloodFill);

void BM_Noise(benchmark::State& state) {
    BenchBitmap bitmap(true);
    for (auto _ : state) {
        fillNoise(bitmap.view, {7, 0, 255, 15, false});
    }
    setPixelCount(state);
}
BENCHMARK(BM_Noise);

void BM_PerlinNoise(benchmark::State& state) {
    BenchBitmap bitmap(false);
    const uint32_t octaves = uint32_t(state.range(0));
    for (auto _ : state) {
        fillPerlinNoise(bitmap.view, {100, 80, octaves, 7, true, true, 7, false});
    }
    setPixelCount(state);
}
BENCHMARK(BM_PerlinNoise)->Arg(1)->Arg(4);

class BenchOutput final : public PngOutputStream, public EncodedByteSink {
public:
    bool begin() override { return true; }
    bool write(const uint8_t* data, size_t length) override {
        if (m_at + length > bytes.size()) {
            bytes.resize(m_at + length);
        }
        std::copy(data, data + length, bytes.begin() + long(m_at));
        m_at += length;
        return true;
    }
    int64_t position() const override { return int64_t(m_at); }
    void seek(int64_t offset) override { m_at = size_t(offset); }
    bool finish() override { return true; }
    bool append(const uint8_t* data, size_t length) override {
        m_at = bytes.size();
        return write(data, length);
    }
    void reset() {
        bytes.clear();
        m_at = 0;
    }

    std::vector<uint8_t> bytes;

private:
    size_t m_at = 0;
};

void reportBytes(benchmark::State& state, const BenchOutput& out) {
    state.counters["bytes"] = double(out.bytes.size());
    setPixelCount(state);
}

void BM_EncodePng(benchmark::State& state) {
    BenchBitmap bitmap(state.range(0) != 0);
    BenchOutput out;
    for (auto _ : state) {
        out.reset();
        benchmark::DoNotOptimize(encodeBitmapAsPng(bitmap.view, kAll, state.range(1) != 0, out));
    }
    reportBytes(state, out);
}
// (transparent, fastCompression)
BENCHMARK(BM_EncodePng)->Args({0, 0})->Args({0, 1})->Args({1, 0})->Args({1, 1});

// The straight RGB or RGBA rows the encoder would prepare, for libpng.
std::vector<uint8_t> straightSamples(const BenchBitmap& bitmap) {
    const bool alpha = bitmap.view.transparent;
    std::vector<uint8_t> samples;
    for (uint32_t stored : bitmap.words) {
        const uint32_t w = bitmap.view.straight(stored);
        samples.insert(samples.end(), {uint8_t(w >> 16), uint8_t(w >> 8), uint8_t(w)});
        if (alpha) {
            samples.push_back(uint8_t(w >> 24));
        }
    }
    return samples;
}

// libpng's simplified writer on those rows, at its default settings (a
// benchmark peer only).
void BM_LibpngWrite(benchmark::State& state) {
    BenchBitmap bitmap(state.range(0) != 0);
    const bool alpha = bitmap.view.transparent;
    const std::vector<uint8_t> samples = straightSamples(bitmap);
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = kSide;
    image.height = kSide;
    image.format = alpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    std::vector<uint8_t> out(size_t(kSide) * kSide * 5);
    png_alloc_size_t size = 0;
    for (auto _ : state) {
        size = out.size();
        png_image_write_to_memory(&image, out.data(), &size, 0, samples.data(), 0, nullptr);
    }
    state.counters["bytes"] = double(size);
    setPixelCount(state);
}
BENCHMARK(BM_LibpngWrite)->Arg(0)->Arg(1);

// libpng doing the work our encoder does: zlib level 9 with the same memory
// level, every filter tried on each row (a benchmark peer only).
void BM_LibpngWriteLevel9(benchmark::State& state) {
    BenchBitmap bitmap(state.range(0) != 0);
    const bool alpha = bitmap.view.transparent;
    const std::vector<uint8_t> samples = straightSamples(bitmap);
    const size_t rowBytes = size_t(kSide) * (alpha ? 4 : 3);
    std::vector<png_bytep> rows(kSide);
    for (int32_t y = 0; y < kSide; y++) {
        rows[size_t(y)] = const_cast<png_bytep>(samples.data() + size_t(y) * rowBytes);
    }
    std::vector<uint8_t> out;
    out.reserve(size_t(kSide) * kSide * 5);
    auto append = [](png_structp png, png_bytep data, png_size_t length) {
        auto* into = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
        into->insert(into->end(), data, data + length);
    };
    for (auto _ : state) {
        out.clear();
        png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        if (setjmp(png_jmpbuf(png))) {
            png_destroy_write_struct(&png, &info);
            state.SkipWithError("libpng failed");
            return;
        }
        png_set_write_fn(png, &out, append, nullptr);
        png_set_compression_level(png, 9);
        png_set_compression_mem_level(png, 9);
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_ALL_FILTERS);
        png_set_IHDR(png, info, kSide, kSide, 8, alpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB,
                     PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
        png_write_info(png, info);
        png_write_image(png, rows.data());
        png_write_end(png, nullptr);
        png_destroy_write_struct(&png, &info);
    }
    state.counters["bytes"] = double(out.size());
    setPixelCount(state);
}
BENCHMARK(BM_LibpngWriteLevel9)->Arg(0)->Arg(1);

void BM_EncodeJpeg(benchmark::State& state) {
    BenchBitmap bitmap(false);
    BenchOutput out;
    for (auto _ : state) {
        out.reset();
        benchmark::DoNotOptimize(encodeBitmapAsJpeg(bitmap.view, kAll, int32_t(state.range(0)), out));
    }
    reportBytes(state, out);
}
BENCHMARK(BM_EncodeJpeg)->Arg(80)->Arg(100);

void BM_EncodeJpegXr(benchmark::State& state) {
    BenchBitmap bitmap(state.range(0) != 0);
    BenchOutput out;
    for (auto _ : state) {
        out.reset();
        benchmark::DoNotOptimize(
            encodeBitmapAsJpegXr(bitmap.view, kAll, {uint32_t(state.range(1)), 3, 0}, out));
    }
    reportBytes(state, out);
}
// (transparent, quantization)
BENCHMARK(BM_EncodeJpegXr)->Args({0, 20})->Args({0, 0})->Args({1, 20});

}  // namespace
