#include <gtest/gtest.h>

#include <deque>
#include <random>

#include "render/bitmap/ops/BitmapPixelOps.h"
#include "tests/render/bitmap/ops/OpsTestBitmaps.h"

namespace {

TEST(BitmapThreshold, OperationNamesInTheirOrder) {
    const char* names[] = {"<", ">", "==", "!=", "<=", ">="};
    for (int i = 0; i < 6; i++) {
        ThresholdTest test;
        ASSERT_TRUE(thresholdTestNamed(names[i], test)) << names[i];
        EXPECT_EQ(int(test), i);
    }
    for (const char* wrong : {"=", "", "<<", "=>", "== "}) {
        ThresholdTest test;
        EXPECT_FALSE(thresholdTestNamed(wrong, test)) << wrong;
    }
}

TEST(BitmapThreshold, CountsAndReplacesPassingPixels) {
    // On an opaque bitmap every alpha byte is 0xFF: "==" on the alpha mask
    // replaces every pixel.
    OpsTestBitmap opaque(4, 3, false, 0xFF123456);
    EXPECT_EQ(threshold(opaque.view, {0, 4, 0, 3}, {0, 0}, opaque.view,
                        {ThresholdTest::equal, 0xFF000000, 0xFF00FF00, 0xFF000000, false}),
              12u);
    EXPECT_EQ(opaque.count(0xFF00FF00), 12);

    struct Case {
        ThresholdTest test;
        uint32_t color;
        bool copySource;
        uint32_t count;
        uint32_t first;
        uint32_t second;
    } cases[] = {
        {ThresholdTest::less, 0xFF00FF00, false, 1, 0xFF00FF00, 0xFF999999},
        {ThresholdTest::less, 0xFF00FF00, true, 1, 0xFF00FF00, 0xFF000020},
        {ThresholdTest::greaterOrEqual, 0xFF00FF00, false, 1, 0xFF999999, 0xFF00FF00},
        {ThresholdTest::notEqual, 0xFF00FF00, false, 2, 0xFF00FF00, 0xFF00FF00},
        // The colour is premultiplied, for an opaque destination too.
        {ThresholdTest::lessOrEqual, 0x80FF0000, false, 1, 0x80800000, 0xFF999999},
    };
    for (const Case& c : cases) {
        OpsTestBitmap source(2, 1, false, 0xFF000010);
        source.at(1, 0) = 0xFF000020;
        OpsTestBitmap destination(2, 1, false, 0xFF999999);
        EXPECT_EQ(threshold(source.view, {0, 2, 0, 1}, {0, 0}, destination.view,
                            {c.test, 0x18, c.color, 0xFF, c.copySource}),
                  c.count)
            << int(c.test);
        EXPECT_EQ(destination.at(0, 0), c.first) << int(c.test);
        EXPECT_EQ(destination.at(1, 0), c.second) << int(c.test);
    }
}

TEST(BitmapCompare, SizesThenStoredWordsThenTheDifference) {
    OpsTestBitmap tenByTen(10, 10, false, 0xFF112233);
    OpsTestBitmap tenByEleven(10, 11, false, 0xFF112233);
    OpsTestBitmap elevenByTen(11, 10, false, 0xFF112233);
    EXPECT_EQ(compareBitmaps(tenByTen.view, tenByEleven.view), kCompareHeightsDiffer);
    EXPECT_EQ(compareBitmaps(tenByTen.view, elevenByTen.view), kCompareWidthsDiffer);
    // The alpha byte of an opaque bitmap does not count.
    OpsTestBitmap same(10, 10, false, 0x00112233);
    EXPECT_EQ(compareBitmaps(tenByTen.view, same.view), kCompareEqual);

    struct Case {
        bool transparent;
        uint32_t a;
        uint32_t b;
        uint32_t stored;
    } cases[] = {
        {false, 0xFF112233, 0xFF102030, 0xFF010203},
        {false, 0xFF102030, 0xFF112233, 0xFFFFFEFD},  // modulo 256
        // Straight colours: 0x40 under 0x80 is 0x7F.
        {true, 0xFF808080, 0x80404040, 0xFF010101},
        // Only alpha differs: white under the difference, premultiplied.
        {true, 0xFF000000, 0x80000000, 0x7F7F7F7F},
    };
    for (const Case& c : cases) {
        OpsTestBitmap a(2, 2, c.transparent, 0xFF000000);
        OpsTestBitmap b(2, 2, c.transparent, 0xFF000000);
        a.at(1, 0) = c.a;
        b.at(1, 0) = c.b;
        ASSERT_EQ(compareBitmaps(a.view, b.view), kCompareDifferent);
        OpsTestBitmap result(2, 2, true, 0);
        writeBitmapDifference(a.view, b.view, result.view);
        EXPECT_EQ(result.at(1, 0), c.stored) << std::hex << c.a << " " << c.b;
        EXPECT_EQ(result.count(0), 3) << "equal pixels stay 0";
    }
}

TEST(BitmapColorBounds, BoxAroundMatchingPixels) {
    struct Case {
        bool transparent;
        std::vector<SPOINT> marked;
        uint32_t mask;
        uint32_t color;
        bool findColor;
        PixelBox box;
    } cases[] = {
        {false, {{0, 0}}, 0xFFFFFFFF, 0xFFFF0000, true, {0, 0, 1, 1}},
        {false, {}, 0xFFFFFFFF, 0xFFFF0000, true, {0, 0, 0, 0}},
        {false, {{3, 1}, {1, 2}}, 0xFFFFFFFF, 0xFFFF0000, true, {1, 1, 3, 2}},
        // The side columns lie between the first and the last match.
        {false, {{4, 0}, {0, 1}, {2, 3}}, 0xFF0000, 0xFF0000, true, {0, 0, 5, 4}},
        // Opaque: alpha joins mask and colour.
        {false, {{2, 2}}, 0xFF0000, 0x00FF0000, true, {2, 2, 1, 1}},
        {false, {{3, 1}, {1, 2}}, 0xFFFFFFFF, 0xFF000000, false, {1, 1, 3, 2}},
    };
    for (const Case& c : cases) {
        OpsTestBitmap bitmap(5, 4, c.transparent, 0xFF000000);
        for (SPOINT p : c.marked) {
            bitmap.at(p.x, p.y) = 0xFFFF0000;
        }
        PixelBox box = colorBoundsRect(bitmap.view, c.mask, c.color, c.findColor);
        EXPECT_TRUE(box.x == c.box.x && box.y == c.box.y && box.width == c.box.width &&
                    box.height == c.box.height)
            << box.x << "," << box.y << " " << box.width << "x" << box.height;
    }
    // A transparent bitmap looks for the colour as it stores it.
    OpsTestBitmap transparent(5, 4, true, 0);
    transparent.at(2, 3) = 0x80800000;
    PixelBox box = colorBoundsRect(transparent.view, 0xFFFFFFFF, 0x80FF0000, true);
    EXPECT_TRUE(box.x == 2 && box.y == 3 && box.width == 1 && box.height == 1);
}

TEST(BitmapHitTest, PointsIncludeBothFarEdges) {
    OpsTestBitmap opaque(4, 3, false, 0xFF000000);
    OpsTestBitmap transparent(4, 3, true, 0xFF000000);
    transparent.at(1, 1) = 0xFF000001;
    struct Case {
        const OpsTestBitmap& bitmap;
        SPOINT point;
        uint32_t threshold;
        bool hit;
    } cases[] = {
        {opaque, {14, 20}, 1, true},  // (fx + width, fy)
        {opaque, {10, 23}, 1, true},
        {opaque, {15, 20}, 1, false},
        {opaque, {9, 20}, 1, false},
        {transparent, {14, 20}, 1, false},  // the far edge reads 0
        {transparent, {13, 22}, 1, true},
        // threshold << 24 must be below the straight pixel.
        {transparent, {10, 20}, 255, false},
        {transparent, {11, 21}, 255, true},
        {transparent, {11, 21}, 1000, true},  // counts as 255
    };
    for (const Case& c : cases) {
        EXPECT_EQ(hitTestPoint(c.bitmap.view, {10, 20}, c.threshold, c.point), c.hit)
            << c.point.x << "," << c.point.y << " " << c.threshold;
    }
}

TEST(BitmapHitTest, RectanglesAndBitmaps) {
    OpsTestBitmap opaque(4, 4, false, 0xFF000000);
    OpsTestBitmap transparent(4, 4, true, 0);
    transparent.at(2, 2) = 0x80000000;
    // Touching rectangles meet.
    EXPECT_TRUE(hitTestRect(opaque.view, {0, 0}, 1, {4, 6, 0, 4}));
    EXPECT_FALSE(hitTestRect(opaque.view, {0, 0}, 1, {5, 6, 0, 4}));
    EXPECT_TRUE(hitTestRect(transparent.view, {0, 0}, 0x80, {2, 3, 2, 3}));
    EXPECT_FALSE(hitTestRect(transparent.view, {0, 0}, 0x81, {0, 4, 0, 4}));
    EXPECT_FALSE(hitTestRect(transparent.view, {0, 0}, 1, {3, 4, 0, 4}));
    EXPECT_TRUE(hitTestRect(transparent.view, {100, 100}, 1, {102, 103, 102, 103}));

    OpsTestBitmap second(2, 2, true, 0);
    second.at(0, 0) = 0xFF000000;
    struct Case {
        const OpsTestBitmap& first;
        const OpsTestBitmap& second;
        SPOINT secondAt;
        uint32_t secondThreshold;
        bool hit;
    } cases[] = {
        {transparent, second, {2, 2}, 1, true},   // both pixels over the thresholds
        {transparent, second, {1, 1}, 1, false},  // no shared pixel with alpha
        {transparent, second, {2, 2}, 256, true},
        {transparent, opaque, {2, 2}, 1, true},
        {transparent, opaque, {3, 3}, 1, false},
        {opaque, second, {4, 4}, 1, false},  // the second's pixel lies outside
        {opaque, second, {3, 3}, 1, true},
        {opaque, opaque, {4, 0}, 1, true},  // opaque ones touching
        {opaque, opaque, {5, 0}, 1, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(hitTestBitmaps(c.first.view, {0, 0}, 0x80, c.second.view, c.secondAt, c.secondThreshold),
                  c.hit)
            << c.secondAt.x << "," << c.secondAt.y;
    }
}

// The fill a breadth-first search gives: what the scanline fill must match.
void referenceFill(std::vector<uint32_t>& words, int32_t width, int32_t height, int32_t x, int32_t y,
                   uint32_t fill) {
    const uint32_t seed = words[size_t(y) * width + x];
    if (seed == fill) {
        return;
    }
    std::deque<SPOINT> queue{{x, y}};
    words[size_t(y) * width + x] = fill;
    while (!queue.empty()) {
        SPOINT p = queue.front();
        queue.pop_front();
        const SPOINT next[] = {{p.x - 1, p.y}, {p.x + 1, p.y}, {p.x, p.y - 1}, {p.x, p.y + 1}};
        for (SPOINT n : next) {
            if (n.x >= 0 && n.y >= 0 && n.x < width && n.y < height &&
                words[size_t(n.y) * width + n.x] == seed) {
                words[size_t(n.y) * width + n.x] = fill;
                queue.push_back(n);
            }
        }
    }
}

TEST(BitmapFloodFill, OneColourFillsWholeAndTheSeedColourDoesNothing) {
    OpsTestBitmap bitmap(5, 4, false, 0xFF123456);
    SRECT changed = floodFill(bitmap.view, 2, 3, 0x00FF0000);
    EXPECT_EQ(bitmap.count(0xFFFF0000), 20);
    EXPECT_TRUE(changed.xmin == 0 && changed.xmax == 5 && changed.ymin == 0 && changed.ymax == 4);
    // The fill colour is the stored seed colour: nothing changes or is
    // reported.
    changed = floodFill(bitmap.view, 0, 0, 0x00FF0000);
    EXPECT_TRUE(changed.isEmpty());
    EXPECT_TRUE(floodFill(bitmap.view, 5, 0, 0).isEmpty());
    EXPECT_TRUE(floodFill(bitmap.view, -1, 0, 0).isEmpty());
    // A transparent bitmap fills with the premultiplied colour.
    OpsTestBitmap transparent(3, 3, true, 0);
    floodFill(transparent.view, 1, 1, 0x80FF0000);
    EXPECT_EQ(transparent.count(0x80800000), 9);
}

TEST(BitmapFloodFill, MatchesABreadthFirstFillOnRandomMazes) {
    std::mt19937 random(75);
    for (int round = 0; round < 40; round++) {
        const int32_t width = 1 + int32_t(random() % 40), height = 1 + int32_t(random() % 30);
        const bool bottomUp = round % 2 == 1;
        OpsTestBitmap bitmap(width, height, false, 0, bottomUp);
        // Mostly the seed colour, with walls, so regions wind around.
        for (int32_t y = 0; y < height; y++) {
            for (int32_t x = 0; x < width; x++) {
                bitmap.at(x, y) = random() % 100 < 35 ? 0xFF000000 : 0xFFFFFFFF;
            }
        }
        const int32_t x = int32_t(random() % uint32_t(width)), y = int32_t(random() % uint32_t(height));
        std::vector<uint32_t> expected(size_t(width) * height);
        for (int32_t row = 0; row < height; row++) {
            for (int32_t col = 0; col < width; col++) {
                expected[size_t(row) * width + col] = bitmap.at(col, row);
            }
        }
        referenceFill(expected, width, height, x, y, 0xFF00FF00);
        SRECT changed = floodFill(bitmap.view, x, y, 0xFF00FF00);
        SRECT box = SRECT::empty();
        for (int32_t row = 0; row < height; row++) {
            for (int32_t col = 0; col < width; col++) {
                ASSERT_EQ(bitmap.at(col, row), expected[size_t(row) * width + col])
                    << "round " << round << " at " << col << "," << row;
                if (bitmap.at(col, row) == 0xFF00FF00) {
                    srectUnionPoint(box, {col, row});
                }
            }
        }
        EXPECT_TRUE(changed.xmin == box.xmin && changed.xmax == box.xmax + 1 && changed.ymin == box.ymin &&
                    changed.ymax == box.ymax + 1)
            << "round " << round;
    }
}

TEST(BitmapFloodFill, AFullSegmentStackLeavesTheRegionPartlyFilled) {
    // A comb: a top row joining 20,000 teeth one pixel wide. The run below
    // the top row pushes a segment per tooth, more than the stack holds.
    const int32_t width = 40000, height = 3;
    OpsTestBitmap comb(width, height, false, 0xFF000000);
    for (int32_t x = 0; x < width; x++) {
        comb.at(x, 0) = 0xFFFFFFFF;
        for (int32_t y = 1; y < height; y++) {
            comb.at(x, y) = x % 2 == 0 ? 0xFFFFFFFF : 0xFF000000;
        }
    }
    const int64_t region = width + int64_t(width / 2) * (height - 1);
    SRECT changed = floodFill(comb.view, 0, 0, 0x00FF0000);
    const int64_t filled = comb.count(0xFFFF0000);
    EXPECT_GT(filled, width);
    EXPECT_LT(filled, region);
    EXPECT_FALSE(changed.isEmpty());
    // A smaller comb fits and fills whole.
    OpsTestBitmap small(2000, height, false, 0xFF000000);
    for (int32_t x = 0; x < 2000; x++) {
        small.at(x, 0) = 0xFFFFFFFF;
        for (int32_t y = 1; y < height; y++) {
            small.at(x, y) = x % 2 == 0 ? 0xFFFFFFFF : 0xFF000000;
        }
    }
    floodFill(small.view, 0, 0, 0x00FF0000);
    EXPECT_EQ(small.count(0xFFFF0000), 2000 + 1000 * (height - 1));
}

}  // namespace
