// The largest bitmap content of a given SWF version may make: decoders
// refuse images above it before allocating anything.
#pragma once

#include <cstdint>

// Up to version 9 at most 2880 a side; 10 to 12 below 8192 a side and
// 4 x width x height below 0x4000000; 13 and later at most 107374182 a side
// with 4 x width x height a positive 32-bit value. Negative sizes never.
inline bool isBitmapSizeAllowed(int32_t contentVersion, int64_t width, int64_t height) {
    if (width < 0 || height < 0) {
        return false;
    }
    if (contentVersion <= 9) {
        return width <= 2880 && height <= 2880;
    }
    if (contentVersion >= 13 && width <= 107374182 && height <= 107374182 && 4 * width * height <= 0x7FFFFFFF) {
        return true;
    }
    return width < 8192 && height < 8192 && 4 * width * height < 0x4000000;
}
