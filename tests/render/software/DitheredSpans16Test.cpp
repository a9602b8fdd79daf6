#include "render/software/kernels/DitheredSpans16.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace {

uint16_t grey555(uint32_t level) {
    return uint16_t((level << 10) | (level << 5) | level);
}

uint32_t greyPixel(uint32_t alpha, uint32_t level) {
    return (alpha << 24) | (level * 0x010101u);
}

// The destination row after one routine over `source`, starting at (x, y),
// from a row prefilled with `fill`.
std::vector<uint16_t> ditheredRow(SpanConverter routine, const std::vector<uint32_t>& source, int32_t x,
                                  int32_t y, uint16_t fill) {
    std::vector<uint16_t> row(source.size(), fill);
    routine(DitheredSpan16{row.data(), source.data(), int32_t(source.size()), y, x});
    return row;
}

}  // namespace

TEST(DitheredSpans16Test, TheTableHoldsBothRoutinesAfterItsInitialisation) {
    initSpanConverters();
    EXPECT_EQ(gSpanConverters[kSpanConvertDithered16], &convertSpanDithered16);
    EXPECT_EQ(gSpanConverters[kSpanCompositeDithered16], &compositeSpanDithered16);
}

TEST(DitheredSpans16Test, TheDitherEntryRunsAlongDiagonalsOfTheTableReadAsOneList) {
    // Level 4 reaches the next five-bit step only with a dither of 4 or more.
    struct Case {
        int32_t y;
        int32_t x;
        std::vector<uint16_t> expected;  // levels of four pixels
    };
    const Case cases[] = {
        {0, 0, {1, 0, 1, 0}},   // entries 0..3: 7 0 5 1
        {1, 0, {0, 1, 0, 0}},   // entries 1..4: 0 5 1 2
        {3, 0, {0, 0, 1, 1}},   // entries 3..6: 1 2 6 4
        {5, 2, {0, 0, 0, 1}},   // row 1 from column 2: entries 3 4 1 2, values 1 2 0 5
        {-1, 0, {0, 0, 1, 1}},  // rows wrap as their low two bits
    };
    const std::vector<uint32_t> source(4, greyPixel(255, 4));
    for (const Case& c : cases) {
        std::vector<uint16_t> expected;
        for (uint16_t level : c.expected)
            expected.push_back(grey555(level));
        EXPECT_EQ(ditheredRow(convertSpanDithered16, source, c.x, c.y, 0), expected)
            << "row " << c.y << " from column " << c.x;
    }
}

TEST(DitheredSpans16Test, OpaqueWhiteSaturatesUnderEveryDitherEntry) {
    const std::vector<uint32_t> white(11, 0xFFFFFFFFu);
    const std::vector<uint16_t> expected(11, 0x7FFF);
    for (int32_t y = 0; y < 4; y++) {
        EXPECT_EQ(ditheredRow(convertSpanDithered16, white, 1, y, 0), expected) << "converted, row " << y;
        EXPECT_EQ(ditheredRow(compositeSpanDithered16, white, 1, y, 0), expected) << "composited, row " << y;
    }
}

TEST(DitheredSpans16Test, TheCompositorLeavesTransparentPixelsAndBlendsTheRest) {
    // Alpha 192 keeps a quarter of the destination: level 16 widens to 128,
    // a quarter of that is 32, plus the source's 140 makes 172 (21.5 steps):
    // dither 7 lifts it to 22, dither 0 leaves 21.
    const std::vector<uint32_t> source = {greyPixel(0, 0), greyPixel(192, 140), greyPixel(192, 140),
                                          greyPixel(255, 4), greyPixel(0, 200)};
    const std::vector<uint16_t> expected = {grey555(16), grey555(22), grey555(21), grey555(1), grey555(16)};
    // Columns 3..7 of row 0 take dither entries 3 0 1 2 3: values 1 7 0 5 1.
    EXPECT_EQ(ditheredRow(compositeSpanDithered16, source, 3, 0, grey555(16)), expected);
}

TEST(DitheredSpans16Test, AnOddStartAndEveryRemainderMatchTheEvenStart) {
    std::mt19937 random(1645);
    std::vector<uint32_t> source(23);
    for (uint32_t& pixel : source)
        pixel = random() | 0xFF000000u;
    for (int32_t count = 1; count <= int32_t(source.size()); count++) {
        const std::vector<uint32_t> span(source.begin(), source.begin() + count);
        const std::vector<uint16_t> even = ditheredRow(convertSpanDithered16, span, 5, 2, 0);
        // The same span into a row whose first pixel sits at a 2-byte offset.
        std::vector<uint16_t> shifted(size_t(count) + 1, 0);
        ASSERT_EQ(reinterpret_cast<uintptr_t>(shifted.data()) % 4, 0u);
        convertSpanDithered16(DitheredSpan16{shifted.data() + 1, span.data(), count, 2, 5});
        EXPECT_EQ(std::vector<uint16_t>(shifted.begin() + 1, shifted.end()), even) << count << " pixels";
        // Opaque sources composite exactly as they convert.
        EXPECT_EQ(ditheredRow(compositeSpanDithered16, span, 5, 2, 0x1234), even) << count << " pixels";
    }
}
