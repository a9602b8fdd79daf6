// The 256-bit compositing loops give the bytes of the scalar rules they
// stand for, on random pixels of every alpha and on buffer lanes above 255.
#include "render/software/kernels/WideKernels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "render/software/kernels/GlyphCoverageWide.h"

namespace {

// The narrow runs reach the 128-bit and portable loops only if the switch
// holds: set, no caller is told to take the 256-bit loops; unset or "0",
// every processor that has them takes them.
TEST(WideKernelsTest, NarrowSwitchTurnsTheWideLoopsOff) {
    const char* narrow = std::getenv("TILERUNNER_NARROW_KERNELS");
    const bool asked = narrow != nullptr && narrow[0] != '\0' && std::strcmp(narrow, "0") != 0;
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
    EXPECT_EQ(wideKernelsAvailable(), !asked && __builtin_cpu_supports("avx2"));
#else
    (void)asked;
    EXPECT_FALSE(wideKernelsAvailable());
#endif
}

// A transparent bitmap drawn one to one, pixel by pixel.
SpanPixel overPixel32Rule(uint32_t argb, SpanPixel d) {
    SpanPixel s = SpanPixel::fromArgb(argb);
    uint32_t alpha = s.lane[kLaneAlpha];
    if (alpha == 255)
        return s;
    if (alpha == 0)
        return d;
    for (int k = 0; k < 4; k++)
        d.lane[k] = uint16_t(s.lane[k] + ((d.lane[k] * (256 - alpha)) >> 8));
    return d;
}

TEST(WideKernelsTest, OverOfThirtyTwoBitPixelsMatchesTheOnePixelRule) {
    if (!wideKernelsAvailable())
        GTEST_SKIP() << "256-bit kernels off here (no AVX2, or TILERUNNER_NARROW_KERNELS)";
    std::mt19937 random(39);
    for (int round = 0; round < 200; round++) {
        const int32_t count = int32_t(random() % 40);
        uint32_t source[40];
        SpanPixel buffer[40], expected[40];
        for (int32_t i = 0; i < count; i++) {
            // Alphas 0 and 255 often; colours above alpha now and then.
            const uint32_t pick = random() % 4;
            const uint32_t alpha = pick == 0 ? 0 : pick == 1 ? 255 : random() & 255;
            source[i] = alpha << 24 | (random() & 0xFFFFFF);
            for (int k = 0; k < 4; k++)
                buffer[i].lane[k] = uint16_t(round % 3 == 0 ? random() : random() & 255);
            expected[i] = overPixel32Rule(source[i], buffer[i]);
        }
        const int32_t done = wideOverPixels32(source, buffer, count);
        EXPECT_EQ(done, count - count % 8);
        for (int32_t i = 0; i < done; i++) {
            for (int k = 0; k < 4; k++)
                EXPECT_EQ(buffer[i].lane[k], expected[i].lane[k])
                    << round << " " << i << " " << k << " alpha " << (source[i] >> 24);
        }
    }
}

// Steps of eight from the row's start, each served whole or not at all:
// the pixels served, written into `pixels`.
int32_t servedSteps(const uint8_t* coverage, int32_t count, uint32_t over, const uint32_t* mixed, uint32_t* pixels) {
    int32_t served = 0;
    for (int32_t i = 0; i < count; i += 8) {
        const int32_t n = std::min(8, count - i);
        bool known = true;
        for (int32_t k = i; k < i + n; k++)
            known = known && (coverage[k] == 0 || (pixels[k] == over && mixed[coverage[k]] != 0));
        if (!known)
            break;
        for (int32_t k = i; k < i + n; k++)
            pixels[k] = coverage[k] == 0 ? pixels[k] : mixed[coverage[k]];
        served = i + n;
    }
    return served;
}

TEST(WideKernelsTest, GreyCoverageOverKnownMixesServesWholeStepsOnly) {
    if (!wideKernelsAvailable())
        GTEST_SKIP() << "256-bit kernels off here (no AVX2, or TILERUNNER_NARROW_KERNELS)";
    std::mt19937 random(71);
    const uint32_t over = 0xFFF4F0E8;
    for (int round = 0; round < 2000; round++) {
        // Rows shorter than a step, with a short last step and whole steps;
        // a third of the pixels uncovered, now and then a pixel that is not
        // `over` or a coverage whose mix is not known.
        const int32_t count = int32_t(random() % 40) + 1;
        std::vector<uint8_t> coverage(static_cast<size_t>(count) + 8);
        for (uint8_t& c : coverage)
            c = random() % 3 == 0 ? 0 : uint8_t(random());
        uint32_t mixed[256] = {};
        for (int c = 1; c < 256; c++)
            mixed[c] = round % 2 == 0 || random() % 8 != 0 ? 0xFF000000u | uint32_t(random()) : 0;
        std::vector<uint32_t> pixels(static_cast<size_t>(count));
        for (uint32_t& p : pixels)
            p = random() % 40 == 0 ? 0xFF123456 : over;
        std::vector<uint32_t> expected = pixels;
        const int32_t served = servedSteps(coverage.data(), count, over, mixed, expected.data());
        EXPECT_EQ(wideGreyOverMixes(coverage.data(), count, over, mixed, pixels.data()), served) << round;
        EXPECT_EQ(pixels, expected) << round << " count " << count;
    }
}

TEST(WideKernelsTest, GreyCoverageBlocksServeWholeRowsThenTheNextRowsSteps) {
    if (!wideKernelsAvailable())
        GTEST_SKIP() << "256-bit kernels off here (no AVX2, or TILERUNNER_NARROW_KERNELS)";
    std::mt19937 random(72);
    const uint32_t over = 0xFFF4F0E8;
    for (int round = 0; round < 2000; round++) {
        // Blocks of rows in an image wider than the rows read (its next
        // row's bytes follow a row's last), into a canvas whose rows leave
        // no room for a whole last step, exactly room or more than room.
        const int32_t count = int32_t(random() % 30) + 1;
        const int32_t imageWidth = count + int32_t(random() % 4);
        const int32_t rows = int32_t(random() % 5) + 1;
        const int32_t rounded = (count + 7) / 8 * 8;
        const int32_t room = round % 3 == 0 ? count : round % 3 == 1 ? rounded : rounded + 5;
        const int64_t stride = room + 3;
        std::vector<uint8_t> coverage(size_t(imageWidth) * size_t(rows) + 8);
        for (uint8_t& c : coverage)
            c = random() % 3 == 0 ? 0 : uint8_t(random());
        uint32_t mixed[256] = {};
        for (int c = 1; c < 256; c++)
            mixed[c] = random() % 64 != 0 ? 0xFF000000u | uint32_t(random()) : 0;
        std::vector<uint32_t> pixels(size_t(stride) * size_t(rows));
        for (uint32_t& p : pixels)
            p = random() % 150 == 0 ? 0xFF123456 : over;
        std::vector<uint32_t> expected = pixels;
        int32_t rowsServed = 0, servedInRow = 0;
        for (; rowsServed < rows; rowsServed++) {
            servedInRow = servedSteps(&coverage[size_t(rowsServed * imageWidth)], count, over, mixed,
                                      &expected[size_t(rowsServed * stride)]);
            if (servedInRow < count)
                break;
            servedInRow = 0;
        }
        int32_t served = -1;
        EXPECT_EQ(wideGreyOverMixesRows(coverage.data(), imageWidth, count, rows, over, mixed, pixels.data(), stride,
                                        room, served),
                  rowsServed)
            << round;
        EXPECT_EQ(served, servedInRow) << round;
        EXPECT_EQ(pixels, expected) << round << " count " << count << " room " << room;
    }
}

}  // namespace
