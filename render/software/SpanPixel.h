// SpanPixel: the working pixel of every span buffer. Four unsigned 16-bit
// lanes in the byte order of a 32-bit pixel (blue, green, red, alpha), each
// holding 0..255 premultiplied in its low byte; sums of several pixels use
// the whole lane. Spans are at most kMaxSpan pixels.
#pragma once

#include <cstdint>

enum SpanLane { kLaneBlue = 0, kLaneGreen = 1, kLaneRed = 2, kLaneAlpha = 3 };

struct alignas(8) SpanPixel {
    uint16_t lane[4];

    static SpanPixel fromArgb(uint32_t argb) {
        return {{uint16_t(argb & 255), uint16_t((argb >> 8) & 255), uint16_t((argb >> 16) & 255),
                 uint16_t(argb >> 24)}};
    }
    // The low bytes of the lanes as 0xAARRGGBB.
    uint32_t toArgb() const {
        return uint32_t(uint8_t(lane[0])) | uint32_t(uint8_t(lane[1])) << 8 |
               uint32_t(uint8_t(lane[2])) << 16 | uint32_t(uint8_t(lane[3])) << 24;
    }
};

constexpr int kMaxSpan = 256;
