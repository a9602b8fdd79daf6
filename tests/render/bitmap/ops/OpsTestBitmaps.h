// Small bitmaps the pixel operation tests own: words in a vector and the
// view over them, optionally with the rows stored bottom-up.
#pragma once

#include <cstdint>
#include <vector>

#include "render/bitmap/ops/BitmapPixels.h"

struct OpsTestBitmap {
    std::vector<uint32_t> words;
    BitmapPixels view;

    // Every pixel holds `stored` (the word as kept, not converted).
    OpsTestBitmap(int32_t width, int32_t height, bool transparent, uint32_t stored, bool bottomUp = false)
        : words(size_t(width) * size_t(height), stored) {
        view.width = width;
        view.height = height;
        view.transparent = transparent;
        view.stride = bottomUp ? -int64_t(width) : int64_t(width);
        view.first = words.data() + (bottomUp ? size_t(width) * size_t(height - 1) : 0);
    }
    OpsTestBitmap(const OpsTestBitmap&) = delete;

    uint32_t& at(int32_t x, int32_t y) { return view.at(x, y); }
    int64_t count(uint32_t stored) const {
        int64_t n = 0;
        for (uint32_t w : words) {
            n += w == stored ? 1 : 0;
        }
        return n;
    }
};
