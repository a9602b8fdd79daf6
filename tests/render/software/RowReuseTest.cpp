#include "render/software/RowReuse.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Fills named by letters; key 0 stands for a top alone.
const char kRowReuseFills[] = "abcd";

std::vector<SpanKey> rowReuseSpans(std::initializer_list<std::pair<int32_t, char>> spans) {
    std::vector<SpanKey> keys;
    for (auto [x, fill] : spans) {
        const void* top = fill == '-' ? nullptr : &kRowReuseFills[fill - 'a'];
        keys.push_back({x, top, 0});
    }
    return keys;
}

std::string rowReuseBits(const PixelMask& mask) {
    std::string bits;
    for (int32_t p = 0; p < mask.pixels(); p++) {
        bits += mask.test(p) ? '1' : '0';
    }
    return bits;
}

TEST(RowReuseTest, KeepsThePixelsBothSubRowsCoverAlike) {
    // Eight pixels of 4 sub-pixels from sub-pixel 0; nothing is painted
    // past a list's last span.
    struct Case {
        std::vector<SpanKey> a, b;
        const char* kept;
    } cases[] = {
        {rowReuseSpans({{32, 'a'}}), rowReuseSpans({{32, 'a'}}), "11111111"},
        // Ends inside pixels 2 and 3, one on each side: those pixels differ,
        // the rest of both spans is alike.
        {rowReuseSpans({{10, 'a'}, {32, 'b'}}), rowReuseSpans({{14, 'a'}, {32, 'b'}}), "11001111"},
        // An end that only one side has, between two spans of one stack,
        // crosses its pixel on that side only; on a pixel edge it crosses none.
        {rowReuseSpans({{10, 'a'}, {32, 'a'}}), rowReuseSpans({{32, 'a'}}), "11011111"},
        {rowReuseSpans({{12, 'a'}, {32, 'a'}}), rowReuseSpans({{32, 'a'}}), "11111111"},
        // Alike spans side by side keep the pixel their common end crosses.
        {rowReuseSpans({{10, 'a'}, {32, 'b'}}), rowReuseSpans({{10, 'a'}, {32, 'b'}}), "11111111"},
        // Another fill over pixels 3 to 5.
        {rowReuseSpans({{12, 'a'}, {24, 'c'}, {32, 'a'}}), rowReuseSpans({{12, 'a'}, {24, 'b'}, {32, 'a'}}),
         "11100011"},
        // One list stops early: nothing past it on one side, a span on the
        // other, then nothing on either.
        {rowReuseSpans({{16, 'a'}}), rowReuseSpans({{16, 'a'}, {22, 'b'}}), "11110011"},
        // A zero-width span changes nothing.
        {rowReuseSpans({{8, 'a'}, {8, 'd'}, {32, 'b'}}), rowReuseSpans({{8, 'a'}, {32, 'b'}}), "11111111"},
        // The same ends with another key.
        {{{16, &kRowReuseFills[0], 7}}, {{16, &kRowReuseFills[0], 9}}, "00001111"},
    };
    for (const Case& c : cases) {
        PixelMask mask;
        mask.resize(8);
        mask.fill(true);
        mask.keepCoveredAlike(c.a.data(), c.a.size(), c.b.data(), c.b.size(), 0, 0, 2);
        EXPECT_EQ(rowReuseBits(mask), c.kept) << "expected " << c.kept;
    }
}

TEST(RowReuseTest, RunsAndRangesCrossWords) {
    PixelMask mask;
    mask.resize(200);
    mask.setRange(60, 130);
    EXPECT_TRUE(mask.allSet(60, 130));
    EXPECT_FALSE(mask.allSet(59, 130));
    EXPECT_EQ(mask.runEnd(60, 200, true), 130);
    EXPECT_EQ(mask.runEnd(0, 200, false), 60);
    EXPECT_EQ(mask.runEnd(130, 200, false), 200);
    mask.fill(true);
    EXPECT_EQ(mask.runEnd(0, 500, true), 200);  // no pixel past the last
}

}  // namespace
