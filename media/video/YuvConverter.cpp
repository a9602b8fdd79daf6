#include "media/video/YuvConverter.h"

#include <algorithm>
#include <cmath>

namespace {

int32_t fixed(double value) {
    return static_cast<int32_t>(std::lround(value * 65536.0));
}

uint32_t channel(int32_t value) {
    return static_cast<uint32_t>(std::clamp((value + 0x8000) >> 16, 0, 255));
}

}  // namespace

YuvConverter::YuvConverter(int32_t matrix, int32_t range) {
    double kr = 0.299;
    double kb = 0.114;
    if (matrix == 1) {
        kr = 0.2126;
        kb = 0.0722;
    } else if (matrix == 2) {
        kr = 0.212;
        kb = 0.087;
    } else if (matrix == 3) {
        kr = 0.3;
        kb = 0.11;
    }
    const bool full = range == 1;
    const double luma = full ? 1.0 : 255.0 / 219.0;
    const double chroma = full ? 1.0 : 255.0 / 224.0;
    const double g = 1 - kr - kb;
    m_luma = fixed(luma);
    m_lumaOffset = full ? 0 : 16;
    m_blueCb = fixed(chroma * (2 - 2 * kb));
    m_redCr = fixed(chroma * (2 - 2 * kr));
    m_greenCb = fixed(-chroma * (2 - 2 * kb) * kb / g);
    m_greenCr = fixed(-chroma * (2 - 2 * kr) * kr / g);
}

uint32_t YuvConverter::convert(uint8_t y, uint8_t cb, uint8_t cr) const {
    const int32_t l = (y - m_lumaOffset) * m_luma;
    const int32_t u = cb - 128;
    const int32_t v = cr - 128;
    return 0xFF000000u | channel(l + m_redCr * v) << 16 | channel(l + m_greenCb * u + m_greenCr * v) << 8 |
           channel(l + m_blueCb * u);
}

uint32_t YuvConverter::convert(uint8_t y, uint8_t cb, uint8_t cr, uint8_t alpha) const {
    if (alpha == 0)
        return 0;
    const uint32_t rgb = convert(y, cb, cr);
    const uint32_t r = std::min<uint32_t>(rgb >> 16 & 0xFF, alpha);
    const uint32_t g = std::min<uint32_t>(rgb >> 8 & 0xFF, alpha);
    const uint32_t b = std::min<uint32_t>(rgb & 0xFF, alpha);
    return static_cast<uint32_t>(alpha) << 24 | r << 16 | g << 8 | b;
}

uint32_t YuvPicture::samplePixel32(const YuvConverter& converter, int32_t px, int32_t py) const {
    if (y == nullptr || u == nullptr || v == nullptr || px < 0 || py < 0 || px >= width || py >= height)
        return 0xFF000000u;
    const uint8_t luma = y[static_cast<int64_t>(py) * yPitch + px];
    const int64_t chromaRow = static_cast<int64_t>(py / 2) * chromaPitch;
    uint8_t cb;
    uint8_t cr;
    if (u == v + 1) {
        // Interleaved chroma: V, U pairs.
        cr = v[chromaRow + (px / 2) * 2];
        cb = v[chromaRow + (px / 2) * 2 + 1];
    } else {
        cb = u[chromaRow + px / 2];
        cr = v[chromaRow + px / 2];
    }
    if (a == nullptr)
        return converter.convert(luma, cb, cr);
    return converter.convert(luma, cb, cr, a[static_cast<int64_t>(py) * alphaPitch + px]);
}

void YuvPicture::sampleRow32(const YuvConverter& converter, int32_t x, int32_t yFixed, int32_t count,
                             uint32_t* out) const {
    const int32_t row = yFixed >> 16;
    const int32_t first = x >> 16;
    for (int32_t i = 0; i < count; ++i)
        out[i] = samplePixel32(converter, first + i, row);
}

uint16_t YuvPicture::samplePixel16(const YuvConverter& converter, int32_t px, int32_t py,
                                   int32_t variant) const {
    if (y == nullptr || u == nullptr || v == nullptr || px < 0 || py < 0 || px >= width || py >= height)
        return 0;
    const uint32_t word = samplePixel32(converter, px, py);
    const uint32_t red = word >> 19 & 0x1F;
    const uint32_t green = word >> 11 & 0x1F;
    const uint32_t blue = word >> 3 & 0x1F;
    const int32_t redShift = variant == kRgb565Gap ? 11 : 10;
    const int32_t greenShift = variant == kRgb565Gap ? 6 : 5;
    return static_cast<uint16_t>(red << redShift | green << greenShift | blue);
}

void YuvPicture::sampleRow16(const YuvConverter& converter, int32_t x, int32_t yFixed, int32_t count,
                             uint16_t* out, int32_t variant) const {
    const int32_t row = yFixed >> 16;
    const int32_t first = x >> 16;
    for (int32_t i = 0; i < count; ++i)
        out[i] = samplePixel16(converter, first + i, row, variant);
}

void YuvPicture::convertTo32(const YuvConverter& converter, const PixelTarget& target) const {
    if (target.kind != 3 || target.pixels == nullptr || target.width < width || target.height < height)
        return;
    for (int32_t row = 0; row < height; ++row) {
        auto* out = reinterpret_cast<uint32_t*>(target.pixels + static_cast<int64_t>(row) * target.stride);
        for (int32_t column = 0; column < width; ++column)
            out[column] = samplePixel32(converter, column, row);
    }
}
