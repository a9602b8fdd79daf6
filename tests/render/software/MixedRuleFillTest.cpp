#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <random>
#include <vector>

#include "platform/ios/system/BackgroundThread.h"
#include "render/software/BackgroundRenderThreads.h"
#include "render/software/RColor.h"
#include "render/software/Rasterizer.h"
#include "render/software/RenderHost.h"
#include "tests/render/software/support/EdgeList.h"
#include "tests/render/software/support/PixelCanvas.h"
#include "tests/render/software/support/RenderScene.h"
#include "tests/render/software/support/SceneSeeds.h"

namespace {

// A fill inside between the toggles at 2 and 6 and from the winding count's
// -1 at 10 on: it is still inside past its last edge.
TEST(MixedRuleFillTest, FillLeftInsidePastItsLastEdgeCoversTheRestOfTheRow) {
    constexpr int32_t kMixedWidth = 16, kMixedHeight = 4;
    for (int aa : {1, 4, 16}) {
        for (bool shortcuts : {true, false}) {
            RColor fill;
            fill.setSolid(nullptr, 0xC0, 0x20, 0x10, 255);
            EdgeList edges;
            edges.addRect(2 * aa, 6 * aa, 0, kMixedHeight * aa, &fill, kRuleEvenOdd);
            edges.addLine({4 * aa, 0}, {4 * aa, kMixedHeight * aa}, &fill, kRuleWinding);
            edges.addLine({10 * aa, kMixedHeight * aa}, {10 * aa, 0}, &fill, kRuleWinding);
            RenderHost host;
            Rasterizer rasterizer(host);
            rasterizer.shortcuts = shortcuts;
            PixelCanvas canvas(kMixedWidth, kMixedHeight, kCanvasFormat8888);
            renderScene(rasterizer, canvas, {{edges.head(), &fill}}, {.aa = aa, .backgroundRgb = 0x30A0F0});
            for (int32_t y = 0; y < kMixedHeight; y++) {
                for (int32_t x = 0; x < kMixedWidth; x++) {
                    bool inside = (x >= 2 && x < 6) || x >= 10;
                    EXPECT_EQ(canvas.pixel32(x, y), inside ? 0xFFC02010u : 0xFF30A0F0u)
                        << "(" << x << ", " << y << ") aa " << aa << (shortcuts ? "" : ", no shortcuts");
                }
            }
        }
    }
}

constexpr int32_t kMixedWidth = 96, kMixedHeight = 80;

struct MixedSceneKind {
    int aa;
    bool opaque;  // some fills opaque
    bool sloped;  // some edges lean
};

// Rectangles from a seed, fills shared by several of them; the first fills
// each add a rectangle (or a leaning quad) by the other rule, so that their
// counts may be left inside at the row's end.
struct MixedScene {
    std::deque<RColor> fills;
    std::deque<EdgeList> edges;
    std::vector<SceneShape> shapes;

    MixedScene(uint32_t seed, const MixedSceneKind& kind) {
        std::mt19937 random(seed);
        auto pick = [&](int32_t low, int32_t high) {
            return std::uniform_int_distribution<int32_t>(low, high)(random);
        };
        int32_t aa = kind.aa;
        auto x = [&] { return pick(-4 * aa, (kMixedWidth + 4) * aa); };
        auto y = [&] { return pick(-4 * aa, (kMixedHeight + 4) * aa); };
        int count = pick(1, 12);
        for (int i = 0; i < count; i++) {
            RColor& fill = fills.emplace_back();
            uint8_t alpha = kind.opaque && pick(0, 2) == 0 ? 255 : uint8_t(pick(1, 254));
            fill.setSolid(nullptr, uint8_t(pick(0, 255)), uint8_t(pick(0, 255)), uint8_t(pick(0, 255)), alpha);
            EdgeRule rule = pick(0, 1) ? kRuleWinding : kRuleEvenOdd;
            EdgeList& list = edges.emplace_back();
            for (int r = pick(1, 3) + (i < 3 ? 1 : 0); r > 0; r--) {
                int32_t x0 = x(), x1 = x(), y0 = y(), y1 = y();
                int32_t lean = kind.sloped && pick(0, 1) ? pick(-8 * aa, 8 * aa) : 0;
                list.addLine({x0, y0}, {x0 + lean, y1}, &fill, rule);
                list.addLine({x1 + lean, y1}, {x1, y0}, &fill, rule);
                if (i < 3) {
                    rule = rule == kRuleWinding ? kRuleEvenOdd : kRuleWinding;
                }
            }
            shapes.push_back({list.head(), &fill});
        }
    }
};

std::vector<uint8_t> paint(uint32_t seed, const MixedSceneKind& kind, bool shortcuts,
                           RenderThreadPool* pool = nullptr) {
    MixedScene scene(seed, kind);
    return paintedBytes(kMixedWidth, kMixedHeight, scene.shapes, {.aa = kind.aa, .backgroundRgb = 0x30A0F0},
                        {.shortcuts = shortcuts, .pool = pool});
}

TEST(MixedRuleFillTest, ScenesPaintOpaqueTheBytesOfTheGeneralPathAloneAndInBands) {
    BackgroundThreadManager manager(testCanvasLock(), 4);
    BackgroundRenderThreads pool(manager);
    const MixedSceneKind kinds[] = {{1, true, false}, {4, true, false}, {16, true, false}, {4, false, false},
                                    {16, false, true}, {4, true, true}, {16, true, true}};
    for (const MixedSceneKind& kind : kinds) {
        for (uint32_t seed : sceneSeeds(60)) {
            std::vector<uint8_t> general = paint(seed, kind, false);
            for (size_t i = 3; i < general.size(); i += 4) {
                ASSERT_EQ(general[i], 0xFF) << "pixel " << i / 4 << ", seed " << seed << " aa " << kind.aa;
            }
            EXPECT_TRUE(paint(seed, kind, true) == general) << "seed " << seed << " aa " << kind.aa << (kind.sloped ? " sloped" : "");
            EXPECT_TRUE(paint(seed, kind, true, &pool) == general) << "bands, seed " << seed << " aa " << kind.aa;
        }
    }
}

}  // namespace
