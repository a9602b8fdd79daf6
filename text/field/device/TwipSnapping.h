// Twips on the pixel grid, and font units to twips: what measuring and
// drawing runs of embedded fonts share.
#pragma once

#include <cstdint>

namespace text_twips {

inline constexpr int32_t kPixel = 20;

// The nearest multiple of 20 twips, halves up.
inline int64_t snapToPixel(int64_t x) {
    int64_t remainder = x % kPixel;
    if (remainder < 0)
        remainder += kPixel;
    return remainder < kPixel / 2 ? x - remainder : x - remainder + kPixel;
}

// The next multiple of 20 twips at or above the value.
inline int64_t roundUpToPixel(int64_t value) {
    const int64_t pixels = value / kPixel + (value % kPixel > 0 ? 1 : 0);
    return pixels * kPixel;
}

inline int64_t scaleFontUnits(int64_t units, int32_t size, int32_t em) {
    return units * size / em;
}

}  // namespace text_twips
