// The image codecs on 1024 x 1024 images beside the libraries used directly
// (benchmark peers only): PNG beside libpng, GIF beside giflib, JPEG (4:2:0)
// beside libjpeg-turbo. Every image is made here, by the peer's encoder,
// from one picture of gradients and noise; each side decodes into 32-bit
// pixels of its own allocation per iteration.
#include <benchmark/benchmark.h>
#include <gif_lib.h>
#include <jpeglib.h>
#include <png.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "content/images/ImageDecode.h"
#include "render/bitmap/SBitmapCore.h"

namespace {

constexpr int kSide = 1024;

// RGB of a smooth picture with some grain, so that neither filter choice
// nor entropy coding has it too easy.
std::vector<uint8_t> picture() {
    std::vector<uint8_t> rgb(size_t(kSide) * kSide * 3);
    uint32_t noise = 12345;
    for (int y = 0; y < kSide; y++) {
        for (int x = 0; x < kSide; x++) {
            noise = noise * 1103515245 + 12345;
            int grain = int(noise >> 28) - 8;
            uint8_t* p = &rgb[(size_t(y) * kSide + x) * 3];
            p[0] = uint8_t(std::clamp(x / 4 + grain, 0, 255));
            p[1] = uint8_t(std::clamp(y / 4 + grain, 0, 255));
            p[2] = uint8_t(std::clamp(((x ^ y) & 0xFF) / 2 + 64 + grain, 0, 255));
        }
    }
    return rgb;
}

std::vector<uint8_t> encodePng() {
    std::vector<uint8_t> rgb = picture();
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = kSide;
    image.height = kSide;
    image.format = PNG_FORMAT_RGB;
    png_alloc_size_t size = 0;
    png_image_write_to_memory(&image, nullptr, &size, 0, rgb.data(), 0, nullptr);
    std::vector<uint8_t> out(size);
    png_image_write_to_memory(&image, out.data(), &size, 0, rgb.data(), 0, nullptr);
    out.resize(size);
    return out;
}

std::vector<uint8_t> encodeJpeg() {
    std::vector<uint8_t> rgb = picture();
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &out, &size);
    info.image_width = kSide;
    info.image_height = kSide;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);  // 4:2:0
    jpeg_set_quality(&info, 85, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = &rgb[size_t(info.next_scanline) * kSide * 3];
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::vector<uint8_t> bytes(out, out + size);
    std::free(out);
    return bytes;
}

int appendGifBytes(GifFileType* gif, const GifByteType* data, int length) {
    auto* out = static_cast<std::vector<uint8_t>*>(gif->UserData);
    out->insert(out->end(), data, data + length);
    return length;
}

std::vector<uint8_t> encodeGif() {
    std::vector<uint8_t> rgb = picture();
    // 3-3-2 bits of colour: a 256-entry palette.
    std::vector<GifColorType> colours(256);
    for (int i = 0; i < 256; i++) {
        colours[size_t(i)] = {GifByteType((i >> 5) * 255 / 7), GifByteType(((i >> 2) & 7) * 255 / 7),
                              GifByteType((i & 3) * 255 / 3)};
    }
    std::vector<GifByteType> indices(size_t(kSide) * kSide);
    for (size_t i = 0; i < indices.size(); i++) {
        indices[i] = GifByteType((rgb[3 * i] >> 5) << 5 | (rgb[3 * i + 1] >> 5) << 2 | rgb[3 * i + 2] >> 6);
    }
    std::vector<uint8_t> out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, appendGifBytes, &error);
    ColorMapObject* map = GifMakeMapObject(256, colours.data());
    EGifPutScreenDesc(gif, kSide, kSide, 8, 0, map);
    EGifPutImageDesc(gif, 0, 0, kSide, kSide, false, nullptr);
    for (int y = 0; y < kSide; y++) {
        EGifPutLine(gif, &indices[size_t(y) * kSide], kSide);
    }
    EGifCloseFile(gif, &error);
    GifFreeMapObject(map);
    return out;
}

const std::vector<uint8_t>& pngBytes() {
    static const std::vector<uint8_t> bytes = encodePng();
    return bytes;
}
const std::vector<uint8_t>& gifBytes() {
    static const std::vector<uint8_t> bytes = encodeGif();
    return bytes;
}
const std::vector<uint8_t>& jpegBytes() {
    static const std::vector<uint8_t> bytes = encodeJpeg();
    return bytes;
}

void decodeOurs(benchmark::State& state, const std::vector<uint8_t>& bytes) {
    for (auto _ : state) {
        SBitmapCore core;
        if (decodeImageBytes(bytes.data(), bytes.size(), {}, core) != ImageDecodeError::none) {
            state.SkipWithError("decode failed");
            break;
        }
        benchmark::DoNotOptimize(core.bits());
    }
}

void BM_PngOurs(benchmark::State& state) { decodeOurs(state, pngBytes()); }
void BM_GifOurs(benchmark::State& state) { decodeOurs(state, gifBytes()); }
void BM_JpegOurs(benchmark::State& state) { decodeOurs(state, jpegBytes()); }

void BM_PngLibpng(benchmark::State& state) {
    const std::vector<uint8_t>& bytes = pngBytes();
    for (auto _ : state) {
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        png_image_begin_read_from_memory(&image, bytes.data(), bytes.size());
        image.format = PNG_FORMAT_BGRA;
        std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
        png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr);
        benchmark::DoNotOptimize(pixels.data());
    }
}

int readGifBytes(GifFileType* gif, GifByteType* out, int length) {
    auto* source = static_cast<std::pair<const uint8_t*, size_t>*>(gif->UserData);
    int n = int(std::min<size_t>(size_t(length), source->second));
    std::memcpy(out, source->first, size_t(n));
    source->first += n;
    source->second -= size_t(n);
    return n;
}

void BM_GifGiflib(benchmark::State& state) {
    const std::vector<uint8_t>& bytes = gifBytes();
    for (auto _ : state) {
        std::pair<const uint8_t*, size_t> source{bytes.data(), bytes.size()};
        int error = 0;
        GifFileType* gif = DGifOpen(&source, readGifBytes, &error);
        DGifSlurp(gif);
        benchmark::DoNotOptimize(gif->SavedImages[0].RasterBits);
        DGifCloseFile(gif, &error);
    }
}

void BM_JpegLibjpeg(benchmark::State& state) {
    const std::vector<uint8_t>& bytes = jpegBytes();
    for (auto _ : state) {
        jpeg_decompress_struct info{};
        jpeg_error_mgr errors{};
        info.err = jpeg_std_error(&errors);
        jpeg_create_decompress(&info);
        jpeg_mem_src(&info, bytes.data(), bytes.size());
        jpeg_read_header(&info, TRUE);
        info.out_color_space = JCS_EXT_BGRA;
        jpeg_start_decompress(&info);
        std::vector<uint8_t> pixels(size_t(info.output_width) * info.output_height * 4);
        while (info.output_scanline < info.output_height) {
            JSAMPROW rows[16];
            for (int i = 0; i < 16; i++) {
                rows[i] = &pixels[size_t(std::min(info.output_scanline + JDIMENSION(i), info.output_height - 1)) *
                                  info.output_width * 4];
            }
            jpeg_read_scanlines(&info, rows, 16);
        }
        jpeg_finish_decompress(&info);
        jpeg_destroy_decompress(&info);
        benchmark::DoNotOptimize(pixels.data());
    }
}

BENCHMARK(BM_PngOurs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PngLibpng)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GifOurs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GifGiflib)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JpegOurs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JpegLibjpeg)->Unit(benchmark::kMillisecond);

}  // namespace
