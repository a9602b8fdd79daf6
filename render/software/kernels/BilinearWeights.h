// The bilinear weights and the blend of four 32-bit premultiplied pixels
// that every bilinear routine shares, one pixel at a time. Two channels are
// worked at once in a 32-bit word: blue and red as the 0x00FF00FF part,
// green and alpha as the 0xFF00FF00 part shifted down; each channel's sum
// stays below 65536, so nothing carries into its neighbour.
#pragma once

#include <cstdint>

struct BilinearWeights {
    uint32_t w00, w10, w01, w11;

    // From the 8-bit fractions of x and y.
    static BilinearWeights of(uint32_t fx, uint32_t fy) {
        uint32_t ix = 256 - fx, iy = 256 - fy;
        uint32_t w00 = (ix * iy) >> 8, w10 = (fx * iy) >> 8, w01 = (ix * fy) >> 8;
        return {w00, w10, w01, 256 - w00 - w10 - w01};
    }
};

// p00 the pixel, p10 its right neighbour, p01 the one below, p11 below
// right.
inline uint32_t blendBilinear(uint32_t p00, uint32_t p10, uint32_t p01, uint32_t p11,
                              const BilinearWeights& w) {
    constexpr uint32_t kMask = 0x00FF00FF;
    uint32_t rb =
        (p00 & kMask) * w.w00 + (p10 & kMask) * w.w10 + (p01 & kMask) * w.w01 + (p11 & kMask) * w.w11;
    uint32_t ga = ((p00 >> 8) & kMask) * w.w00 + ((p10 >> 8) & kMask) * w.w10 + ((p01 >> 8) & kMask) * w.w01 +
                  ((p11 >> 8) & kMask) * w.w11;
    return ((rb >> 8) & kMask) | (ga & ~kMask);
}
