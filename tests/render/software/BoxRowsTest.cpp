#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/ios/system/BackgroundThread.h"
#include "render/software/BackgroundRenderThreads.h"
#include "render/software/BoxRows.h"
#include "render/software/RColor.h"
#include "render/software/Rasterizer.h"
#include "tests/render/software/support/EdgeList.h"
#include "tests/render/software/support/RenderScene.h"
#include "tests/render/software/support/SceneSeeds.h"

namespace {

constexpr int32_t kWidth = 96, kHeight = 80;

// Scenes on whole pixels: every side, and every fill opaque; or so but for
// one translucent fill, or for one side half a pixel off.
enum class WholePixels { no, allOpaque, oneTranslucent, oneSideOff };

struct BoxSceneKind {
    int aa;
    bool opaque;         // some fills opaque
    bool onGrid;         // edges on a coarse grid: rectangles touch and share x
    bool sloped;         // one edge leans: the pass is not painted from span lists
    bool fillBothWays;   // one fill counted by toggles and by winding: likewise
    int version = 23;    // before 8, stacks are cut at 12 fills
    bool crowded = false;  // tops and bottoms in three pixel rows: many sub-rows of events in each
    WholePixels whole = WholePixels::no;
};

// Axis-aligned rectangles from a seed, each side on any sub-pixel and sub-row,
// some reaching past the canvas; fills shared by several rectangles, winding
// or even-odd, in either direction.
struct BoxScene {
    std::deque<RColor> fills;
    std::deque<EdgeList> edges;
    std::vector<SceneShape> shapes;

    BoxScene(uint32_t seed, const BoxSceneKind& kind) {
        std::mt19937 random(seed);
        auto pick = [&](int32_t low, int32_t high) {
            return std::uniform_int_distribution<int32_t>(low, high)(random);
        };
        int32_t aa = kind.aa;
        auto coordinate = [&](int32_t pixels) {
            int32_t v = pick(-4 * aa, (pixels + 4) * aa);
            if (kind.whole != WholePixels::no) {
                return v / aa * aa;
            }
            return kind.onGrid ? v / (2 * aa) * (2 * aa) + (v % 3 == 0 ? 0 : aa / 2) : v;
        };
        int count = pick(1, 24);
        for (int i = 0; i < count; i++) {
            RColor& fill = fills.emplace_back();
            uint8_t alpha = kind.opaque && pick(0, 3) == 0 ? 255 : uint8_t(pick(1, 254));
            if (kind.whole != WholePixels::no) {
                alpha = kind.whole == WholePixels::oneTranslucent && i == 0 ? 128 : 255;
            }
            fill.setSolid(nullptr, uint8_t(pick(0, 255)), uint8_t(pick(0, 255)), uint8_t(pick(0, 255)), alpha);
            EdgeRule rule = pick(0, 1) ? kRuleWinding : kRuleEvenOdd;
            EdgeList& list = edges.emplace_back();
            for (int r = pick(1, 3); r > 0; r--) {
                int32_t x0 = coordinate(kWidth), x1 = coordinate(kWidth);
                int32_t y0 = coordinate(kHeight), y1 = coordinate(kHeight);
                if (kind.crowded) {
                    y0 = pick(0, 2) * 30 * aa + pick(0, aa - 1);
                    y1 = pick(0, 2) * 30 * aa + pick(0, aa - 1);
                }
                if (kind.whole != WholePixels::no && i == 0) {
                    // Inside the canvas, so that the pass meets its fill and sides.
                    x0 = kind.whole == WholePixels::oneSideOff ? 8 * aa + aa / 2 : 8 * aa;
                    x1 = 20 * aa;
                    y0 = 8 * aa;
                    y1 = 30 * aa;
                }
                // Down one side and up the other, clockwise or not.
                list.addLine({x0, y0}, {x0, y1}, &fill, rule);
                list.addLine({x1, y1}, {x1, y0}, &fill, rule);
            }
            if (kind.fillBothWays && i == 0) {
                list.addRect(0, kWidth * aa / 2, 0, kHeight * aa / 2, &fill,
                             rule == kRuleWinding ? kRuleEvenOdd : kRuleWinding);
            }
            if (kind.sloped && i == 0) {
                list.addLine({aa, 0}, {3 * aa, kHeight * aa}, &fill, rule);
                list.addLine({kWidth * aa / 2, kHeight * aa}, {kWidth * aa / 2, 0}, &fill, rule);
            }
            shapes.push_back({list.head(), &fill});
        }
    }
};

std::vector<uint8_t> paint(uint32_t seed, const BoxSceneKind& kind, bool shortcuts,
                           RenderThreadPool* pool = nullptr) {
    BoxScene scene(seed, kind);
    return paintedBytes(kWidth, kHeight, scene.shapes, {.aa = kind.aa, .backgroundRgb = 0x30A0F0},
                        {.shortcuts = shortcuts, .pool = pool, .contentVersion = kind.version});
}

// Empty when alike, else the first pixel that differs and its two values.
std::string firstDifference(const std::vector<uint8_t>& painted, const std::vector<uint8_t>& expected) {
    for (size_t i = 0; i + 4 <= painted.size(); i += 4) {
        if (std::memcmp(&painted[i], &expected[i], 4) != 0) {
            uint32_t a, b;
            std::memcpy(&a, &painted[i], 4);
            std::memcpy(&b, &expected[i], 4);
            size_t pixel = i / 4;
            std::ostringstream out;
            out << "pixel (" << pixel % kWidth << ", " << pixel / kWidth << "): " << std::hex << a << " instead of "
                << b;
            return out.str();
        }
    }
    return "";
}

TEST(BoxRowsTest, RectangleScenesPaintTheBytesOfTheGeneralPathAloneAndInBands) {
    BackgroundThreadManager manager(testCanvasLock(), 4);
    BackgroundRenderThreads pool(manager);
    const BoxSceneKind kinds[] = {
        {2, false, false, false, false}, {4, false, false, false, false}, {4, true, true, false, false},
        {8, true, false, false, false},  {16, false, true, false, false}, {16, true, false, false, false},
        {4, true, false, true, false},   {16, true, false, false, true},  {4, false, false, false, false, 7},
        {16, true, false, false, false, 23, true}, {8, false, false, false, false, 23, true},
    };
    for (const BoxSceneKind& kind : kinds) {
        bool painted = !kind.sloped && !kind.fillBothWays;
        for (uint32_t seed : sceneSeeds(40)) {
            uint64_t before = BoxRows::passesStarted();
            std::vector<uint8_t> shortcuts = paint(seed, kind, true);
            ASSERT_EQ(BoxRows::passesStarted() > before, painted) << "seed " << seed << " aa " << kind.aa;
            // Scenes the box rows decline hold the other shortcut paths to
            // the same bytes.
            std::vector<uint8_t> general = paint(seed, kind, false);
            EXPECT_EQ(firstDifference(shortcuts, general), "") << "seed " << seed << " aa " << kind.aa;
            before = BoxRows::passesStarted();
            EXPECT_EQ(firstDifference(paint(seed, kind, true, &pool), general), "")
                << "bands, seed " << seed << " aa " << kind.aa;
            if (painted) {
                EXPECT_GE(BoxRows::passesStarted(), before + 2) << "bands, seed " << seed;
            }
        }
    }
}

// Opaque rectangles on whole pixels, many small ones, are painted fill
// after fill; one translucent fill or one side off a whole pixel leaves
// them to the span rows. Either way the bytes are the general path's, alone and in bands.
TEST(BoxRowsTest, OpaqueRectanglesOnWholePixelsPaintTheBytesOfTheGeneralPath) {
    BackgroundThreadManager manager(testCanvasLock(), 4);
    BackgroundRenderThreads pool(manager);
    for (WholePixels whole : {WholePixels::allOpaque, WholePixels::oneTranslucent, WholePixels::oneSideOff}) {
        for (int aa : {2, 4, 8, 16}) {
            for (uint32_t seed : sceneSeeds(30)) {
                BoxSceneKind kind{aa, true, false, false, false};
                kind.whole = whole;
                const uint64_t started = BoxRows::passesStarted(), before = BoxRows::boxPassesPainted();
                std::vector<uint8_t> shortcuts = paint(seed, kind, true);
                ASSERT_GT(BoxRows::passesStarted(), started) << "seed " << seed << " aa " << aa;
                ASSERT_EQ(BoxRows::boxPassesPainted() > before, whole == WholePixels::allOpaque)
                    << "seed " << seed << " aa " << aa;
                std::vector<uint8_t> general = paint(seed, kind, false);
                EXPECT_EQ(firstDifference(shortcuts, general), "") << "seed " << seed << " aa " << aa;
                EXPECT_EQ(firstDifference(paint(seed, kind, true, &pool), general), "")
                    << "bands, seed " << seed << " aa " << aa;
            }
        }
    }
}

// A few opaque fills, each over most of the canvas: painted fill after fill,
// most pixels would be written once a fill; the span rows paint them.
TEST(BoxRowsTest, FewLargeOpaqueFillsOnWholePixelsAreLeftToTheSpanRows) {
    const int aa = 4;
    std::deque<RColor> fills;
    std::deque<EdgeList> edges;
    std::vector<SceneShape> shapes;
    for (int32_t i = 0; i < 3; i++) {
        RColor& fill = fills.emplace_back();
        fill.setSolid(nullptr, uint8_t(40 * i), 200, uint8_t(250 - 40 * i), 255);
        EdgeList& list = edges.emplace_back();
        list.addRect(i * aa, (kWidth - i) * aa, i * aa, (kHeight - i) * aa, &fill, kRuleEvenOdd);
        shapes.push_back({list.head(), &fill});
    }
    auto paint = [&](bool shortcuts) {
        return paintedBytes(kWidth, kHeight, shapes, {.aa = aa, .backgroundRgb = 0x30A0F0},
                            {.shortcuts = shortcuts});
    };
    const uint64_t started = BoxRows::passesStarted(), before = BoxRows::boxPassesPainted();
    const std::vector<uint8_t> painted = paint(true);
    EXPECT_GT(BoxRows::passesStarted(), started);
    EXPECT_EQ(BoxRows::boxPassesPainted(), before);
    EXPECT_EQ(firstDifference(painted, paint(false)), "");
}

// Piles of squares along a diagonal, each pile a few opaque and
// translucent fills deep and overlapping the piles before it: many fills
// start and end at each x, deep in the stacks of the spans they cross.
TEST(BoxRowsTest, PilesOfSquaresPaintTheBytesOfTheGeneralPath) {
    for (int aa : {2, 4}) {
        std::deque<RColor> fills;
        std::deque<EdgeList> edges;
        std::vector<SceneShape> shapes;
        for (int32_t i = 0; i < 600; i++) {
            RColor& fill = fills.emplace_back();
            fill.setSolid(nullptr, uint8_t(i * 7), uint8_t(i * 13), uint8_t(i * 29),
                          i % 3 == 0 ? 255 : uint8_t(96 + i % 100));
            const int32_t at = (i % 60) * aa;
            EdgeList& list = edges.emplace_back();
            list.addRect(at, at + 10 * aa, at, at + 10 * aa, &fill, kRuleEvenOdd);
            shapes.push_back({list.head(), &fill});
        }
        auto paint = [&](bool shortcuts) {
            return paintedBytes(kWidth, kHeight, shapes, {.aa = aa, .backgroundRgb = 0x30A0F0},
                                {.shortcuts = shortcuts});
        };
        const uint64_t before = BoxRows::passesStarted();
        const std::vector<uint8_t> piled = paint(true);
        EXPECT_GT(BoxRows::passesStarted(), before) << "aa " << aa;
        EXPECT_EQ(firstDifference(piled, paint(false)), "") << "aa " << aa;
    }
}

// Many large squares over one another, scattered, each pixel under about a
// hundred of them: sweeping their spans would copy deep stacks at every
// change, so the pass is left to the general walk, which paints the same
// bytes; the same squares a tenth of the size stay with the box rows.
TEST(BoxRowsTest, DeepStacksOfManyFillsAreLeftToTheGeneralWalk) {
    const int aa = 2;
    for (int32_t side : {40, 4}) {
        std::deque<RColor> fills;
        std::deque<EdgeList> edges;
        std::vector<SceneShape> shapes;
        std::mt19937 random(7);
        auto pick = [&](int32_t high) { return std::uniform_int_distribution<int32_t>(0, high)(random); };
        for (int32_t i = 0; i < 600; i++) {
            RColor& fill = fills.emplace_back();
            fill.setSolid(nullptr, uint8_t(i * 7), uint8_t(i * 13), uint8_t(i * 29),
                          i % 3 == 0 ? 255 : uint8_t(96 + i % 100));
            const int32_t x = pick((kWidth - side) * aa), y = pick((kHeight - side) * aa);
            EdgeList& list = edges.emplace_back();
            list.addRect(x, x + side * aa, y, y + side * aa, &fill, kRuleEvenOdd);
            shapes.push_back({list.head(), &fill});
        }
        auto paint = [&](bool shortcuts) {
            return paintedBytes(kWidth, kHeight, shapes, {.aa = aa, .backgroundRgb = 0x30A0F0},
                                {.shortcuts = shortcuts});
        };
        const uint64_t before = BoxRows::passesStarted();
        const std::vector<uint8_t> painted = paint(true);
        EXPECT_EQ(BoxRows::passesStarted() > before, side == 4) << "side " << side;
        EXPECT_EQ(firstDifference(painted, paint(false)), "") << "side " << side;
    }
}

}  // namespace
