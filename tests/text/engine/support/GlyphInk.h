// The ink of a glyph bitmap, ours or FreeType's: the sum of its coverage
// bytes, or the count of its set bits for a monochrome one. The oracle
// tests compare the two sums.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>

#include "text/engine/cff/OutlineRecorder.h"

namespace texttest {

inline int64_t coverageInk(const uint8_t* rows, int32_t height, int32_t width, int32_t pitch) {
    int64_t ink = 0;
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            ink += rows[y * pitch + x];
    return ink;
}
inline int64_t coverageInk(const BitmapRecord& bitmap) {
    return coverageInk(bitmap.buffer, bitmap.height, bitmap.width, bitmap.rowBytes);
}
inline int64_t coverageInk(const FT_Bitmap& bitmap) {
    return coverageInk(bitmap.buffer, int32_t(bitmap.rows), int32_t(bitmap.width), bitmap.pitch);
}

inline int32_t monochromeInk(const uint8_t* rows, int32_t height, int32_t width, int32_t pitch) {
    int32_t ink = 0;
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            ink += (rows[y * pitch + x / 8] >> (7 - x % 8)) & 1;
    return ink;
}

}  // namespace texttest
