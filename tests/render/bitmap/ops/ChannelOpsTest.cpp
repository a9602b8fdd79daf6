#include <gtest/gtest.h>

#include <climits>

#include "render/bitmap/ops/BitmapPixelOps.h"
#include "tests/render/bitmap/ops/OpsTestBitmaps.h"

namespace {

TEST(BitmapCopyRects, ClipBothRectanglesTogether) {
    struct Case {
        SRECT source;
        SPOINT at;
        bool left;
        SRECT clippedSource;
        SRECT clippedDestination;
    } cases[] = {
        {{0, 10, 0, 10}, {5, 5}, true, {0, 5, 0, 5}, {5, 10, 5, 10}},
        {{-3, 4, 0, 2}, {0, 0}, true, {0, 4, 0, 2}, {3, 7, 0, 2}},
        {{0, 4, 0, 4}, {-2, -1}, true, {2, 4, 1, 4}, {0, 2, 0, 3}},
        {{0, 4, 0, 4}, {10, 0}, false, {}, {}},
        // Far sides past the 32-bit range are worked out, not wrapped.
        {{0, 5, 0, 5}, {INT_MAX - 1, 0}, false, {}, {}},
        {{0, 5, 0, 5}, {INT_MIN, INT_MIN}, false, {}, {}},
        {{3, 3, 0, 5}, {0, 0}, false, {}, {}},
    };
    for (const Case& c : cases) {
        SRECT source = c.source, destination{};
        ASSERT_EQ(clipCopyRects(10, 10, 10, 10, source, c.at, destination), c.left)
            << c.at.x << "," << c.at.y;
        if (c.left) {
            EXPECT_TRUE(source.xmin == c.clippedSource.xmin && source.xmax == c.clippedSource.xmax &&
                        source.ymin == c.clippedSource.ymin && source.ymax == c.clippedSource.ymax);
            EXPECT_TRUE(destination.xmin == c.clippedDestination.xmin &&
                        destination.xmax == c.clippedDestination.xmax &&
                        destination.ymin == c.clippedDestination.ymin &&
                        destination.ymax == c.clippedDestination.ymax);
        }
    }
    // The changed rectangle: the source's size at the point, saturated.
    SRECT placed = placedCopyRect({0, 5, 2, 6}, {INT_MAX - 1, 3});
    EXPECT_TRUE(placed.xmin == INT_MAX - 1 && placed.xmax == INT_MAX && placed.ymin == 3 && placed.ymax == 7);
    placed = placedCopyRect({INT_MIN, INT_MAX, 0, 1}, {-5, INT_MIN});
    EXPECT_TRUE(placed.xmin == -5 && placed.xmax == INT_MAX && placed.ymin == INT_MIN &&
                placed.ymax == INT_MIN + 1);
}

TEST(BitmapCopyChannel, ChannelSelectorsOnEitherKindOfBitmap) {
    struct Case {
        bool sourceTransparent;
        uint32_t source;
        bool destinationTransparent;
        uint32_t destination;
        uint32_t from;
        uint32_t to;
        uint32_t expected;
    } cases[] = {
        // Channel 3 is no channel: it reads 0.
        {false, 0xFF112233, false, 0xFF445566, 3, kChannelRed, 0xFF005566},
        {false, 0xFF112233, false, 0xFF445566, kChannelRed, kChannelBlue, 0xFF445511},
        {false, 0xFF112233, false, 0xFF445566, kChannelAlpha, kChannelGreen, 0xFF44FF66},
        // Into no channel: the pixel goes through unmultiplying and back.
        {false, 0xFF112233, true, 0x80402010, kChannelRed, 3, 0x80402010},
        // An opaque bitmap keeps its alpha.
        {true, 0x80402010, false, 0xFF445566, kChannelAlpha, kChannelAlpha, 0xFF445566},
        // A new alpha premultiplies the destination's straight colour.
        {false, 0xFF800000, true, 0xFF204060, kChannelRed, kChannelAlpha, 0x80102030},
        // The source is read straight: 0x40 under alpha 0x80 is 0x7F.
        {true, 0x80402010, false, 0xFF000000, kChannelRed, kChannelRed, 0xFF7F0000},
    };
    for (const Case& c : cases) {
        OpsTestBitmap source(3, 2, c.sourceTransparent, c.source);
        OpsTestBitmap destination(3, 2, c.destinationTransparent, c.destination);
        copyChannel(source.view, {0, 2, 0, 2}, {1, 0}, destination.view, c.from, c.to);
        EXPECT_EQ(destination.at(1, 1), c.expected) << std::hex << c.source << " " << c.from << "->" << c.to;
        EXPECT_EQ(destination.at(0, 1), c.destination) << "outside the rectangle";
    }
}

TEST(BitmapMerge, MultipliersMixStraightChannels) {
    struct Case {
        uint32_t multiplier;
        uint32_t expected;
    } cases[] = {
        {256, 0xFFFF8000},  // all source
        {0, 0xFF1020C0},    // all destination
        {128, 0xFF875060},
        // Not clamped: (255·512 − 16·256) >> 8 keeps its low byte.
        {512, 0xFFEEE040},
    };
    for (const Case& c : cases) {
        OpsTestBitmap source(2, 2, false, 0xFFFF8000);
        OpsTestBitmap destination(2, 2, false, 0xFF1020C0);
        mergeBitmaps(source.view, {0, 2, 0, 2}, {0, 0}, destination.view,
                     {c.multiplier, c.multiplier, c.multiplier, c.multiplier});
        EXPECT_EQ(destination.at(1, 1), c.expected) << c.multiplier;
    }
    // A transparent destination stores the mixed alpha premultiplied.
    OpsTestBitmap source(1, 1, true, 0);
    OpsTestBitmap destination(1, 1, true, 0xFFFFFFFF);
    mergeBitmaps(source.view, {0, 1, 0, 1}, {0, 0}, destination.view, {0, 0, 0, 128});
    EXPECT_EQ(destination.at(0, 0), 0x7F7F7F7Fu);
}

TEST(BitmapPaletteMap, TablesReplaceChannelsAndAddWithWrapAround) {
    int32_t red[256] = {0x00FF0000};  // the one-element array: every other entry 0
    int32_t minusOne[256];
    for (int32_t& v : minusOne) {
        v = -1;
    }
    struct Case {
        uint32_t source;
        PaletteTables tables;
        uint32_t expected;
    } cases[] = {
        {0xFF000A0B, {red, nullptr, nullptr, nullptr}, 0xFFFF0A0B},
        {0xFF050A0B, {red, nullptr, nullptr, nullptr}, 0xFF000A0B},
        // Added, not ORed: −1 borrows from every channel above blue.
        {0xFF000A0B, {nullptr, nullptr, minusOne, nullptr}, 0xFF0009FF},
        {0xFF123456, {}, 0xFF123456},
    };
    for (const Case& c : cases) {
        OpsTestBitmap source(1, 1, false, c.source);
        OpsTestBitmap destination(1, 1, false, 0);
        paletteMap(source.view, {0, 1, 0, 1}, {0, 0}, destination.view, c.tables);
        EXPECT_EQ(destination.at(0, 0), c.expected) << std::hex << c.source;
    }
}

}  // namespace
