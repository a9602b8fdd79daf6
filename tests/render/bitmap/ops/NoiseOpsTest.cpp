#include <gtest/gtest.h>

#include <algorithm>

#include "render/bitmap/ops/BitmapPixelOps.h"
#include "render/bitmap/ops/MinStdRandom.h"
#include "tests/render/bitmap/ops/OpsTestBitmaps.h"

namespace {

TEST(MinStdRandomTest, SeedsFoldIntoThePositiveRange) {
    struct Case {
        int32_t seed;
        int32_t start;
    } cases[] = {
        {0, 1}, {1, 1}, {-5, 6}, {INT32_MAX, INT32_MAX - 1}, {INT32_MIN, 3}, {-2147483646, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MinStdRandom(c.seed).state(), c.start) << c.seed;
    }
    // The generator's published check: from 1, the 10,000th state.
    MinStdRandom random(1);
    int32_t s = 0;
    for (int i = 0; i < 10000; i++) {
        s = random.next();
    }
    EXPECT_EQ(s, 1043618065);
}

TEST(BitmapNoise, SeedsRangesAndChannels) {
    OpsTestBitmap a(7, 5, false, 0), b(7, 5, false, 0);
    fillNoise(a.view, {0, 0, 255, 7, false});
    fillNoise(b.view, {1, 0, 255, 7, false});
    EXPECT_EQ(a.words, b.words) << "seeds 0 and 1 both start at 1";
    fillNoise(b.view, {2, 0, 255, 7, false});
    EXPECT_NE(a.words, b.words);

    // The first pixel from seed 1: the states 16807, 282475249, 1622650073.
    OpsTestBitmap first(1, 1, false, 0);
    fillNoise(first.view, {1, 0, 255, 7, false});
    EXPECT_EQ(first.at(0, 0),
              0xFF000000u | (16807 % 256) << 16 | (282475249 % 256) << 8 | (1622650073 % 256));

    struct Case {
        bool transparent;
        NoiseArguments arguments;
        uint32_t mask;  // bits every pixel must hold as `expected`
        uint32_t expected;
    } cases[] = {
        {false, {9, 200, 100, 7, false}, 0xFFFFFFFF, 0xFFC8C8C8},  // high below low
        {false, {9, 300, 900, 7, false}, 0xFFFFFFFF, 0xFFFFFFFF},  // both cut to 255
        {false, {9, 0, 255, kChannelGreen, false}, 0xFFFF00FF, 0xFF000000},
        {true, {9, 0, 255, 7, false}, 0xFF000000, 0xFF000000},    // alpha not asked: 255
        {false, {9, 0, 255, 15, false}, 0xFF000000, 0xFF000000},  // opaque ignores alpha
    };
    for (const Case& c : cases) {
        OpsTestBitmap bitmap(6, 4, c.transparent, 0x12345678);
        fillNoise(bitmap.view, c.arguments);
        for (uint32_t w : bitmap.words) {
            ASSERT_EQ(w & c.mask, c.expected) << std::hex << w;
        }
    }
    // Gray: one draw a pixel, in all three colours.
    OpsTestBitmap gray(6, 4, false, 0);
    fillNoise(gray.view, {5, 0, 255, 7, true});
    for (uint32_t w : gray.words) {
        ASSERT_TRUE((w & 0xFF) == ((w >> 8) & 0xFF) && (w & 0xFF) == ((w >> 16) & 0xFF)) << std::hex << w;
    }
    // Transparent alpha: each pixel stays a valid premultiplied word.
    OpsTestBitmap alpha(16, 16, true, 0);
    fillNoise(alpha.view, {5, 0, 255, 15, false});
    bool someTranslucent = false;
    for (uint32_t w : alpha.words) {
        const uint32_t a = w >> 24;
        ASSERT_TRUE((w & 0xFF) <= a && ((w >> 8) & 0xFF) <= a && ((w >> 16) & 0xFF) <= a) << std::hex << w;
        someTranslucent |= a != 255;
    }
    EXPECT_TRUE(someTranslucent);
}

PerlinNoiseArguments perlinArguments(double base, uint32_t octaves, bool stitch, bool fractal,
                                     uint32_t channels, bool gray = false) {
    return {base, base, octaves, 7, stitch, fractal, channels, gray};
}

TEST(BitmapPerlinNoise, NoOctavesGiveTheMiddleOrNothing) {
    struct Case {
        bool transparent;
        bool fractal;
        uint32_t channels;
        uint32_t expected;
    } cases[] = {
        {false, true, 7, 0xFF7F7F7F},
        {false, false, 7, 0xFF000000},
        {false, true, kChannelRed | kChannelBlue, 0xFF7F007F},
        {true, true, 15, 0x7F7F7F7F},
        {true, false, 15, 0x00000000},
    };
    for (const Case& c : cases) {
        OpsTestBitmap bitmap(5, 3, c.transparent, 0x12345678);
        fillPerlinNoise(bitmap.view, perlinArguments(20, 0, false, c.fractal, c.channels));
        EXPECT_EQ(bitmap.count(c.expected), 15) << std::hex << c.expected;
    }
}

TEST(BitmapPerlinNoise, StitchedFrequencyFitsWholePeriods) {
    struct Case {
        double frequency;
        int32_t length;
        double stitched;
        int32_t period;
    } cases[] = {
        {1. / 30, 100, 0.03, 3},   // 3.33 periods: 3 is nearer than 4 by ratio
        {1. / 28, 100, 0.04, 4},   // 3.57 periods
        {1. / 500, 100, 0.01, 1},  // under one period: one
        {0.5, 100, 0.5, 50},
    };
    for (const Case& c : cases) {
        PerlinStitch stitch = stitchPerlinFrequency(c.frequency, c.length);
        EXPECT_DOUBLE_EQ(stitch.frequency, c.stitched) << c.frequency;
        EXPECT_EQ(stitch.period, c.period) << c.frequency;
    }
}

TEST(BitmapPerlinNoise, StitchedNoiseTilesAndIsRepeatable) {
    // Stitched, the image wraps around: every octave moved by half the
    // width gives the image turned round by half its width (a frequency of
    // 1/8 keeps every coordinate exact). Not stitched, it does not.
    const double half[3] = {16, 16, 16};
    for (bool stitch : {true, false}) {
        OpsTestBitmap plain(32, 8, false, 0), moved(32, 8, false, 0);
        fillPerlinNoise(plain.view, perlinArguments(8, 3, stitch, true, 7));
        PerlinNoiseArguments arguments = perlinArguments(8, 3, stitch, true, 7);
        arguments.offsetX = half;
        fillPerlinNoise(moved.view, arguments);
        bool wraps = true;
        for (int32_t y = 0; y < 8; y++) {
            for (int32_t x = 0; x < 32; x++) {
                wraps &= moved.at(x, y) == plain.at((x + 16) % 32, y);
            }
        }
        EXPECT_EQ(wraps, stitch) << "stitch " << stitch;
        // Fractal sums stay within 0..255 and spread round the middle.
        uint32_t low = 255, high = 0;
        for (uint32_t w : plain.words) {
            low = std::min(low, w & 0xFF);
            high = std::max(high, w & 0xFF);
        }
        EXPECT_LT(low, 110u);
        EXPECT_GT(high, 145u);
    }
    OpsTestBitmap again(32, 8, false, 0), twice(32, 8, false, 0);
    fillPerlinNoise(again.view, perlinArguments(5, 4, false, false, 7));
    fillPerlinNoise(twice.view, perlinArguments(5, 4, false, false, 7));
    EXPECT_EQ(again.words, twice.words);
    // Gray noise is one channel in all three colours, each within alpha.
    OpsTestBitmap gray(16, 16, true, 0);
    fillPerlinNoise(gray.view, perlinArguments(6, 2, false, false, 15, true));
    for (uint32_t w : gray.words) {
        const uint32_t v = w & 0xFF;
        ASSERT_TRUE(v == ((w >> 8) & 0xFF) && v == ((w >> 16) & 0xFF) && v <= (w >> 24)) << std::hex << w;
    }
}

TEST(BitmapPixelDissolve, WritesTheTopLeftFirstAndReturnsTheSeed) {
    // One pixel wide or high: nothing is written and the seed comes back.
    OpsTestBitmap column(1, 10, false, 0xFF000000);
    EXPECT_EQ(pixelDissolve(column.view, {0, 1, 0, 10}, {0, 0}, column.view, {1234, 5, 0xFFFFFFFF}), 1234);
    EXPECT_EQ(column.count(0xFF000000), 10);

    OpsTestBitmap source(4, 4, false, 0xFFFFFFFF);
    OpsTestBitmap destination(4, 4, false, 0xFF000000);
    pixelDissolve(source.view, {0, 4, 0, 4}, {0, 0}, destination.view, {0, 0, 0});
    EXPECT_EQ(destination.at(0, 0), 0xFFFFFFFFu) << "numPixels 0 still writes (0, 0)";
    EXPECT_EQ(destination.count(0xFFFFFFFF), 1);

    OpsTestBitmap square(2, 2, false, 0xFF000000);
    EXPECT_EQ(pixelDissolve(square.view, {0, 2, 0, 2}, {0, 0}, square.view, {0, 3, 0xFF00FF00}), 3);
    EXPECT_EQ(square.count(0xFF00FF00), 4);
}

TEST(BitmapPixelDissolve, ACycleReachesEveryPixelOnce) {
    // w · h − 1 positions after the top-left one reach every pixel only when
    // the register's taps give it its whole cycle: register lengths 2 .. 21.
    for (int32_t bits = 2; bits <= 21; bits++) {
        const int32_t width = 1 << (bits / 2), height = 1 << (bits - bits / 2);
        OpsTestBitmap bitmap(width, height, true, 0);
        const int32_t seed = pixelDissolve(bitmap.view, {0, width, 0, height}, {0, 0}, bitmap.view,
                                           {0, uint32_t(width * height - 1), 0x80FF0000});
        ASSERT_EQ(bitmap.count(0x80FF0000), int64_t(width) * height) << bits << " bits";
        EXPECT_NE(seed, 0);
    }
    // Odd sizes skip the states outside the rectangle.
    OpsTestBitmap odd(7, 5, false, 0xFF000000);
    OpsTestBitmap ones(7, 5, true, 0x80402010);
    pixelDissolve(ones.view, {0, 7, 0, 5}, {0, 0}, odd.view, {99, 34, 0});
    EXPECT_EQ(odd.count(0xFF402010), 35) << "a transparent source is read as opaque words";
}

}  // namespace
