// YuvConverter: turns 8-bit YCbCr samples of a colour matrix and range into
// 32-bit words A << 24 | R << 16 | G << 8 | B (bytes B, G, R, A in memory).
// YuvPicture: a decoder's 4:2:0 picture (planes and pitches) and its
// conversions into 32-bit pixels, whole or sampled.
#pragma once

#include <cstdint>

class YuvConverter {
public:
    // Matrix 0 BT.601, 1 BT.709, 2 SMPTE 240M, 3 FCC, any other as 0; range
    // 1 is full range, anything else video range (luma 16..235, chroma
    // 16..240).
    YuvConverter(int32_t matrix, int32_t range);

    // Without alpha, A is 255; with it, each colour channel is limited to
    // the alpha and an alpha of 0 gives an all-zero word.
    uint32_t convert(uint8_t y, uint8_t cb, uint8_t cr) const;
    uint32_t convert(uint8_t y, uint8_t cb, uint8_t cr, uint8_t alpha) const;

private:
    // 16.16 fixed point.
    int32_t m_luma;
    int32_t m_lumaOffset;
    int32_t m_blueCb;
    int32_t m_greenCb;
    int32_t m_greenCr;
    int32_t m_redCr;
};

// A conversion target: kind 3 (32-bit pixels) is the only kind.
struct PixelTarget {
    int32_t kind;
    int32_t width;
    int32_t height;
    int32_t reserved;
    int32_t stride;
    uint8_t* pixels;
};

struct YuvPicture {
    int32_t width = 0;
    int32_t height = 0;
    const uint8_t* y = nullptr;
    const uint8_t* u = nullptr;
    const uint8_t* v = nullptr;
    const uint8_t* a = nullptr;  // absent without alpha
    int32_t yPitch = 0;
    int32_t chromaPitch = 0;
    int32_t alphaPitch = 0;

    // Chroma rows of a height: half, rounded up.
    static int32_t chromaRows(int32_t height) { return (height + 1) / 2; }

    // The whole picture into the target; nothing for a target smaller than
    // the picture.
    void convertTo32(const YuvConverter& converter, const PixelTarget& target) const;
    // One pixel at an integer position: opaque black outside the picture.
    uint32_t samplePixel32(const YuvConverter& converter, int32_t x, int32_t y) const;
    // count pixels from the 16.16 position (x, y), one source pixel a step.
    void sampleRow32(const YuvConverter& converter, int32_t x, int32_t y, int32_t count, uint32_t* out) const;

    // 16-bit pixels from the top 5 bits of each channel: variant 4 puts red
    // in bits 10..14 and green in 5..9, variant 5 red in 11..15 and green in
    // 6..10 (bit 5 clear); blue is bits 0..4 in both. Zero outside the
    // picture.
    static constexpr int32_t kRgb555 = 4;
    static constexpr int32_t kRgb565Gap = 5;
    uint16_t samplePixel16(const YuvConverter& converter, int32_t x, int32_t y, int32_t variant) const;
    void sampleRow16(const YuvConverter& converter, int32_t x, int32_t y, int32_t count, uint16_t* out,
                     int32_t variant) const;
};
