#include "render/3d/core/TexturePixels.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>

#include "render/3d/core/Context3DTextures.h"

namespace {

uint16_t read16(const uint8_t* p) {
    return uint16_t(p[0] | p[1] << 8);
}

}  // namespace

std::unique_ptr<uint8_t[]> convertPixelsForUpload(const Context3DTextureBase& texture, const uint8_t* source,
                                                  int32_t sourceClass, int32_t sourceStride, int32_t width,
                                                  int32_t height, uint32_t format, int32_t& outRowBytes) {
    if (width <= 0 || height <= 0 || source == nullptr)
        return nullptr;
    const bool compressedFromPixels =
        sourceClass == 1 && (((format == 6 || format == 12) && texture.nativeFormat() == 1) ||
                             ((format == 8 || format == 13) && texture.nativeFormat() == 16));
    if (compressedFromPixels) {
        std::fprintf(stderr,
                     "3D: compressing textures on upload is not built yet (no platform texture converter)\n");
        return nullptr;
    }
    const size_t pixels = size_t(width) * size_t(height);
    if (format == 1 && (sourceClass == 9 || sourceClass == 10)) {
        const int32_t stride = sourceStride & ~1;
        auto out = std::make_unique<uint8_t[]>(pixels * 4);
        for (int32_t y = 0; y < height; ++y) {
            const uint8_t* row = source + int64_t(y) * stride;
            uint8_t* o = out.get() + size_t(y) * width * 4;
            for (int32_t x = 0; x < width; ++x, o += 4) {
                const uint32_t p = read16(row + 2 * x);
                if (sourceClass == 9) {
                    o[0] = uint8_t(((p >> 2) & 7) | (p << 3));
                    o[1] = uint8_t(((p >> 5) << 2) | ((p >> 9) & 3));
                    o[2] = uint8_t(((p >> 8) & 0xF8) | (p >> 13));
                    o[3] = 255;
                } else {
                    o[0] = uint8_t(p << 4);
                    o[1] = uint8_t(p & 0xF0);
                    o[2] = uint8_t((p >> 4) & 0xF0);
                    o[3] = uint8_t((p >> 8) & 0xF0);
                }
            }
        }
        outRowBytes = width * 4;
        return out;
    }
    if (sourceClass == 1 && (format == 9 || format == 10)) {
        auto out = std::make_unique<uint8_t[]>(pixels * 2);
        for (int32_t y = 0; y < height; ++y) {
            const uint8_t* row = source + int64_t(y) * sourceStride;
            uint8_t* o = out.get() + size_t(y) * width * 2;
            for (int32_t x = 0; x < width; ++x, o += 2) {
                const uint32_t b0 = row[4 * x], b1 = row[4 * x + 1], b2 = row[4 * x + 2], b3 = row[4 * x + 3];
                const uint32_t v = format == 9
                                       ? ((b1 << 3) & 0x7E0) | ((b2 << 8) & 0xF800) | (b0 >> 3)
                                       : (b1 & 0xF0) | ((b2 << 4) & 0xF00) | (b0 >> 4) | ((b3 << 8) & 0xF000);
                o[0] = uint8_t(v);
                o[1] = uint8_t(v >> 8);
            }
        }
        outRowBytes = width * 2;
        return out;
    }
    return nullptr;
}

void copyRowsPadded(const uint8_t* source, int32_t bytesPerPixel, int32_t sourceStride,
                    int32_t destinationStride, int32_t width, int32_t height, int32_t paddingPixels,
                    int32_t paddingRows, uint8_t* destination, bool swap) {
    const size_t rowBytes = size_t(width) * bytesPerPixel;
    for (int32_t y = 0; y < height; ++y) {
        uint8_t* out = destination + int64_t(y) * destinationStride;
        std::memcpy(out, source + int64_t(y) * sourceStride, rowBytes);
        if (swap && bytesPerPixel == 4)
            for (int32_t x = 0; x < width; ++x)
                std::swap(out[4 * x], out[4 * x + 2]);
        std::memset(out + rowBytes, 0, size_t(paddingPixels) * bytesPerPixel);
    }
    for (int32_t y = height; y < height + paddingRows; ++y)
        std::memset(destination + int64_t(y) * destinationStride, 0,
                    size_t(width + paddingPixels) * bytesPerPixel);
}

void flipRows(uint32_t* words, int32_t wordsPerRow, int32_t rows, int32_t stride) {
    for (int32_t i = 0; i < rows / 2; ++i) {
        uint32_t* a = words + int64_t(i) * stride;
        uint32_t* b = words + int64_t(rows - 1 - i) * stride;
        std::swap_ranges(a, a + wordsPerRow, b);
    }
}
