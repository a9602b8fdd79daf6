// Bitmap nodes drawn through the rasterizer: the fill's inverse at one
// pixel per pixel and otherwise, pixel snapping, the clamp flags, the
// rectangle's edges (16-bit clamping, the inward snap of video frames) and
// the fill matrix of old and new content.
#include <gtest/gtest.h>

#include "display/bitmapdraw/BitmapFillMatrix.h"
#include "display/bitmapdraw/BitmapPlacement.h"
#include "display/edges/RectEdges.h"
#include "render/software/EdgeAllocator.h"
#include "render/software/RBitmapFill.h"
#include "render/software/RenderHost.h"
#include "tests/display/support/BitmapNodeScene.h"
#include "tests/display/support/DisplayTreeFixture.h"
#include "tests/render/software/support/EdgeList.h"

namespace {

using display_testing::BitmapNodeScene;
using display_testing::bitmapNodeCore;
using display_testing::DisplayTreeTest;

class BitmapDrawTest : public DisplayTreeTest {};

MATRIX bitmapDrawPlacement(double scale, int32_t tx, int32_t ty) {
    MATRIX m;
    m.setIdentity(MatrixForm::Float);
    m.setA(scale);
    m.setD(scale);
    m.tx = tx;
    m.ty = ty;
    return m;
}

struct BitmapInverseCase {
    double scale;      // of the node, in twips per twip
    int32_t tx;        // twips: 5 twips are one sub-pixel at AA 4
    uint32_t snapping;  // 1 always, 2 auto, 0 never
    int32_t inverseA;
    int32_t inverseTx;
};

TEST_F(BitmapDrawTest, TheFillsInverseFollowsScaleAndSnapping) {
    const BitmapInverseCase cases[] = {
        // One to one: a translation-only inverse, by whole pixels.
        {1.0, 30, 1, 65536, -2 * 65536},  // 6 sub-pixels snap to 8
        {1.0, 25, 1, 65536, -1 * 65536},  // 5 to 4
        {1.0, 30, 2, 65536, -2 * 65536},  // automatic at one to one
        {1.0, 30, 0, 65536, -1 * 65536},  // never: 6 / 4 truncated
        // A scale past the tolerance: through the fill matrix, no snap
        // for "auto"; 65536 / 1.001 rounded.
        {1.001, 30, 2, 65471, -98206},
    };
    for (const BitmapInverseCase& c : cases) {
        withDisplayList([&](CorePlayer& player, DisplayList& list) {
            BitmapNodeScene scene(player, list, 4, 16, 16);
            SCharacter* shape =
                scene.bitmapShape(1, bitmapNodeCore(4, 4, false, [](int32_t, int32_t) { return 0xFF336699u; }));
            shape->bitmapSettings.pixelSnapping = c.snapping;
            SObject* node = scene.place(shape, 1, bitmapDrawPlacement(c.scale, c.tx, 0));
            scene.paint({node});
            RColor* fill = node->renderCache()->edges.colours;
            ASSERT_EQ(fill->fillType(), FillType::Bitmap);
            const MATRIX& inverse = fill->bitmapFill()->inverse;
            EXPECT_EQ(inverse.isFloat, 0u);
            EXPECT_EQ(inverse.a.fixed, c.inverseA) << c.scale << " " << c.tx << " " << c.snapping;
            EXPECT_EQ(inverse.tx, c.inverseTx) << c.scale << " " << c.tx << " " << c.snapping;
        });
    }
}

TEST_F(BitmapDrawTest, SmoothingChoosesTheClampFlags) {
    for (bool smoothing : {false, true}) {
        withDisplayList([&](CorePlayer& player, DisplayList& list) {
            BitmapNodeScene scene(player, list, 4, 8, 8);
            SCharacter* shape =
                scene.bitmapShape(1, bitmapNodeCore(2, 2, false, [](int32_t, int32_t) { return 0xFF000000u; }));
            shape->bitmapSettings.smoothing = smoothing;
            SObject* node = scene.place(shape, 1, bitmapDrawPlacement(2.0, 0, 0));
            scene.paint({node});
            EXPECT_EQ(node->renderCache()->edges.colours->bitmapFill()->sampler.clampFlags,
                      smoothing ? 0x41 : 0x43);
        });
    }
}

TEST(BitmapPlacement, SnappingRoundsToTheFactorHalvesUp) {
    struct Case {
        int32_t aa, tx;
        uint32_t snapping;
        bool oneToOne;
        int32_t expected;
    } cases[] = {
        {4, 6, kSnapAlways, false, 8}, {4, 5, kSnapAlways, false, 4}, {4, -6, kSnapAlways, false, -4},
        {4, 6, kSnapAuto, true, 8},    {4, 6, kSnapAuto, false, 6},   {4, 6, 0, true, 6},
        {1, 6, kSnapAlways, true, 6},  {16, 2147483647, kSnapAlways, false, 2147483632},
    };
    for (const Case& c : cases) {
        MATRIX m = bitmapDrawPlacement(1.0, c.tx, c.tx);
        snapToWholePixels(m, c.aa, c.snapping, c.oneToOne);
        EXPECT_EQ(m.tx, c.expected) << c.aa << " " << c.tx;
        EXPECT_EQ(m.ty, c.expected) << c.aa << " " << c.tx;
    }
    EXPECT_TRUE(mapsOneToOne(bitmapDrawPlacement(0.2 + 0.000152, 0, 0), 4));
    EXPECT_FALSE(mapsOneToOne(bitmapDrawPlacement(0.2 + 0.0002, 0, 0), 4));
    EXPECT_FALSE(mapsOneToOne(bitmapDrawPlacement(-0.2, 0, 0), 4));
}

TEST(BitmapRectEdges, VideoFramesWiderThanFourPixelsSnapInward) {
    struct Case {
        int32_t left, right, top, bottom;
        int32_t snappedLeft, snappedRight, snappedTop, snappedBottom;
    } cases[] = {
        // 3 pixels of AA 4 keep their fractional edges.
        {2, 14, 1, 13, 2, 14, 1, 13},
        // 5 pixels move inward on both axes.
        {2, 22, 1, 21, 4, 20, 4, 20},
        // Wide but short: only the sides move.
        {2, 22, 1, 13, 4, 20, 1, 13},
    };
    for (const Case& c : cases) {
        EdgeList list;
        list.addLine({c.right, c.top}, {c.right, c.bottom}, nullptr, kRuleWinding);
        list.addLine({c.left, c.top}, {c.left, c.bottom}, nullptr, kRuleWinding);
        REdge* edges = list.head();
        snapRectEdges(edges, 4);
        const REdge& right = *edges;
        const REdge& left = *edges->next;
        EXPECT_EQ(left.curve.anchor1.x, c.snappedLeft);
        EXPECT_EQ(left.curve.anchor2.x, c.snappedLeft);
        EXPECT_EQ(right.curve.anchor1.x, c.snappedRight);
        for (const REdge* e : {&left, &right}) {
            EXPECT_EQ(e->curve.anchor1.y, c.snappedTop);
            EXPECT_EQ(e->curve.anchor2.y, c.snappedBottom);
        }
    }
}

TEST(BitmapRectEdges, OlderContentKeepsCornersInSixteenBits) {
    for (int32_t version : {12, 13}) {
        RenderHost host;
        host.setContentVersion(version);
        REdge* edges = nullptr;
        MATRIX identity;
        identity.setIdentity(MatrixForm::Float);
        RColor fill;
        makeRectEdges(SRECT{0, 40000, 0, 100}, identity, &fill, host, &edges);
        int32_t rightmost = 0;
        for (REdge* e = edges; e; e = e->next) {
            rightmost = std::max(rightmost, e->curve.anchor1.x);
        }
        EXPECT_EQ(rightmost, version < 13 ? 32767 : 40000);
        host.edgeAllocator().freeChain(edges);
    }
}

TEST(BitmapFillMatrix, OldAndNewContentAgreeOnPlainScalesAndNewContentRefusesWhatItCannotInvert) {
    MATRIX twentyTwips;
    twentyTwips.setFixedScale(20 << 16, 20 << 16);
    // Twips to AA-4 sub-pixels, doubled, moved by 40 sub-pixels (10 pixels).
    MATRIX placed = bitmapDrawPlacement(0.4, 40, 8);
    // Old content holds 0.4 as 26214 / 65536, a little short: its inverse
    // comes out a little long.
    struct Case {
        int32_t version, tolerance;
    } cases[] = {{10, 0}, {7, 12}};
    for (const Case& c : cases) {
        MATRIX out;
        bitmapFillMatrix(placed, twentyTwips, 4, out, c.version);
        EXPECT_EQ(out.isFloat, 0u);
        EXPECT_NEAR(out.a.fixed, 32768, c.tolerance) << c.version;
        EXPECT_NEAR(out.d.fixed, 32768, c.tolerance) << c.version;
        EXPECT_EQ(out.b.fixed, 0);
        EXPECT_NEAR(out.tx, -5 * 65536, c.tolerance) << c.version;
        EXPECT_NEAR(out.ty, -1 * 65536, c.tolerance) << c.version;
    }
    MATRIX flat = bitmapDrawPlacement(0.0, 0, 0);
    MATRIX out;
    bitmapFillMatrix(flat, twentyTwips, 4, out, 10);
    EXPECT_EQ(out.a.fixed, 65536);
    EXPECT_EQ(out.tx, 0);
    // An inverse whose translation leaves 32 bits.
    MATRIX tiny = bitmapDrawPlacement(0.00001, 2000000000, 0);
    bitmapFillMatrix(tiny, twentyTwips, 4, out, 10);
    EXPECT_EQ(out.a.fixed, 65536);
    EXPECT_EQ(out.tx, 0);
}

}  // namespace
