#include <gtest/gtest.h>

#include <deque>
#include <random>
#include <vector>

#include "platform/ios/system/BackgroundThread.h"
#include "render/software/BackgroundRenderThreads.h"
#include "render/software/RColor.h"
#include "render/software/Rasterizer.h"
#include "tests/render/software/support/EdgeList.h"
#include "tests/render/software/support/RenderScene.h"

namespace {

constexpr int32_t kScatterWidth = 200, kScatterHeight = 120;

// A thousand rectangles scattered from a seed, sides on any sub-pixel and
// sub-row, each 30 to 90 pixels tall: rows cross about a thousand edges,
// and a pixel lies under about 250 rectangles. Fills opaque or not, of
// either rule, some shared by two rectangles.
struct ScatteredRectangles {
    std::deque<RColor> fills;
    std::deque<EdgeList> edges;
    std::vector<SceneShape> shapes;

    ScatteredRectangles(uint32_t seed, int aa) {
        std::mt19937 random(seed);
        auto pick = [&](int32_t low, int32_t high) {
            return std::uniform_int_distribution<int32_t>(low, high)(random);
        };
        for (int i = 0; i < 1000; i++) {
            RColor& fill = fills.emplace_back();
            const uint8_t alpha = pick(0, 3) == 0 ? uint8_t(pick(1, 254)) : 255;
            fill.setSolid(nullptr, uint8_t(pick(0, 255)), uint8_t(pick(0, 255)), uint8_t(pick(0, 255)), alpha);
            const EdgeRule rule = pick(0, 1) ? kRuleWinding : kRuleEvenOdd;
            EdgeList& list = edges.emplace_back();
            for (int r = pick(0, 4) == 0 ? 2 : 1; r > 0; r--) {
                const int32_t x0 = pick(-8 * aa, (kScatterWidth - 20) * aa), y0 = pick(-8 * aa, (kScatterHeight - 30) * aa);
                const int32_t x1 = x0 + pick(20 * aa, 90 * aa), y1 = y0 + pick(30 * aa, 90 * aa);
                list.addLine({x0, y0}, {x0, y1}, &fill, rule);
                list.addLine({x1, y1}, {x1, y0}, &fill, rule);
            }
            shapes.push_back({list.head(), &fill});
        }
    }
};

std::vector<uint8_t> paintScattered(uint32_t seed, int aa, bool shortcuts, RenderThreadPool* pool = nullptr) {
    ScatteredRectangles scene(seed, aa);
    return paintedBytes(kScatterWidth, kScatterHeight, scene.shapes, {.aa = aa, .backgroundRgb = 0x30A0F0},
                        {.shortcuts = shortcuts, .pool = pool});
}

// The active list of such rows is copied into one block in its order as
// edges enter (its nodes would lie scattered in memory otherwise): the
// copies paint the bytes of the list as the general path keeps it, alone
// and in bands on several threads.
TEST(LongActiveListTest, ACopiedListPaintsTheBytesOfTheGeneralPath) {
    BackgroundThreadManager manager(testCanvasLock(), 4);
    BackgroundRenderThreads pool(manager);
    for (uint32_t seed : {1u, 2u}) {
        for (int aa : {2, 4}) {
            const std::vector<uint8_t> general = paintScattered(seed, aa, false);
            const uint64_t before = Rasterizer::activeListsCompacted();
            EXPECT_EQ(paintScattered(seed, aa, true), general) << "seed " << seed << ", AA " << aa;
            EXPECT_GT(Rasterizer::activeListsCompacted(), before) << "seed " << seed << ", AA " << aa;
            EXPECT_EQ(paintScattered(seed, aa, true, &pool), general) << "seed " << seed << ", AA " << aa << ", in bands";
        }
    }
}

}  // namespace
