#include "render/software/Rasterizer.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "display/geometry/Matrix.h"
#include "render/software/RenderHost.h"
#include "tests/render/software/support/EdgeList.h"
#include "tests/render/software/support/PixelCanvas.h"
#include "tests/render/software/support/RenderScene.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kBlack = 0xFF000000;

struct RasterizerFixture : ::testing::Test {
    RenderHost host;

    static void solid(RColor& fill, uint32_t argb) {
        fill.setSolid(nullptr, uint8_t(argb >> 16), uint8_t(argb >> 8), uint8_t(argb), uint8_t(argb >> 24));
    }
};

TEST_F(RasterizerFixture, BackgroundFillsTheCanvas) {
    PixelCanvas canvas(5, 3, kCanvasFormat8888);
    renderScene(host, canvas, {}, {.aa = 4, .backgroundRgb = 0x123456});
    for (int y = 0; y < 3; y++) {
        for (int x = 0; x < 5; x++) {
            EXPECT_EQ(canvas.pixel32(x, y), 0xFF123456u);
        }
    }
    renderScene(host, canvas, {}, {.aa = 2, .eraseBackground = true});
    EXPECT_EQ(canvas.pixel32(2, 1), 0u);
}

TEST_F(RasterizerFixture, RunOverTwoSubColumnsCountsTwice) {
    // At AA 4 the rectangle covers sub-columns 1 and 2 of pixel 0 on every
    // sub-row: 8 of 16 samples white, the rest the black background.
    PixelCanvas canvas(2, 1, kCanvasFormat8888);
    RColor white;
    solid(white, kWhite);
    EdgeList edges;
    edges.addRect(1, 3, 0, 4, &white, kRuleEvenOdd);
    renderScene(host, canvas, {{edges.head(), &white}}, {.aa = 4, .backgroundRgb = 0});
    EXPECT_EQ(canvas.pixel32(0, 0), 0xFF7F7F7Fu);  // 255 · 8 >> 4
    EXPECT_EQ(canvas.pixel32(1, 0), kBlack);
}

TEST_F(RasterizerFixture, ThreeOfFourSubRowsGiveAlpha191) {
    PixelCanvas canvas(3, 1, kCanvasFormat8888);
    RColor white;
    solid(white, kWhite);
    EdgeList edges;
    edges.addRect(0, 12, 1, 4, &white, kRuleEvenOdd);
    // Over a canvas that is kept: the body pixels are composited over it.
    renderScene(host, canvas, {{edges.head(), &white}}, {.aa = 4, .eraseBackground = true});
    EXPECT_EQ(canvas.pixel32(1, 0), 0xBFBFBFBFu);
    canvas.fill32(0);
    Rasterizer rasterizer(host);
    canvas.lock(nullptr, 0);
    rasterizer.setup(&canvas, nullptr, 4);
    rasterizer.resetEdges();
    rasterizer.beginPaint(0, Rasterizer::kBackgroundErase, nullptr, 0);
    rasterizer.finish();  // the first paint of the frame; later ones keep the pixels
    rasterizer.addShape(edges.head(), &white);
    rasterizer.finish();
    canvas.unlock(0);
    EXPECT_EQ(canvas.pixel32(1, 0), 0xBFBFBFBFu);
    white.freeFillData();
}

TEST_F(RasterizerFixture, FullSixteenByTwoFiftySixSumsFit) {
    // Two abutting white rectangles meet inside pixel 2: its accumulated sum
    // is 255 · 256 = 65280, which must come out as 255, not wrap.
    PixelCanvas canvas(4, 1, kCanvasFormat8888);
    RColor left, right;
    solid(left, kWhite);
    solid(right, kWhite);
    left.chainNext = nullptr;
    EdgeList a, b;
    a.addRect(0, 40, 0, 16, &left, kRuleEvenOdd);
    b.addRect(40, 64, 0, 16, &right, kRuleEvenOdd);
    renderScene(host, canvas, {{a.head(), &left}, {b.head(), &right}}, {.aa = 16, .background = false});
    EXPECT_EQ(canvas.pixel32(2, 0), kWhite);
    EXPECT_EQ(canvas.pixel32(3, 0), kWhite);
}

TEST_F(RasterizerFixture, PixelAlignedRectanglesTakeTheFastPathUnchanged) {
    // AA 4 paints the rows inside the rectangle at pixel resolution; AA 16
    // (no fast path) must give the same pixels.
    RColor opaque, translucent;
    solid(opaque, 0xFF336699);
    solid(translucent, 0x80FF0000);
    EdgeList a, b;
    PixelCanvas fast(12, 10, kCanvasFormat8888), slow(12, 10, kCanvasFormat8888);
    for (auto [canvas, aa] : {std::pair{&fast, 4}, std::pair{&slow, 16}}) {
        EdgeList first, second;
        first.addRect(1 * aa, 8 * aa, 2 * aa, 9 * aa, &opaque, kRuleEvenOdd);
        second.addRect(4 * aa, 11 * aa, 0, 6 * aa, &translucent, kRuleWinding);
        renderScene(host, *canvas, {{first.head(), &opaque}, {second.head(), &translucent}},
                    {.aa = aa, .backgroundRgb = 0xEEEEEE});
    }
    for (int y = 0; y < 10; y++) {
        for (int x = 0; x < 12; x++) {
            EXPECT_EQ(fast.pixel32(x, y), slow.pixel32(x, y)) << x << "," << y;
        }
    }
    EXPECT_EQ(fast.pixel32(5, 4), 0xFF99334Cu);  // red of alpha 128 over 0x336699
}

TEST_F(RasterizerFixture, ManyFillsAlongOneRowKeepTheirOwnColours) {
    // Forty diamonds of forty colours side by side: every pixel row meets
    // more fills than it has sub-rows, at AA 4 and 16, and a row with a
    // translucent fill among them goes on in runs.
    constexpr int kDiamonds = 40;
    for (int aa : {4, 16}) {
        for (bool translucentLast : {false, true}) {
            std::vector<std::unique_ptr<RColor>> fills;
            std::vector<std::unique_ptr<EdgeList>> outlines;
            std::vector<SceneShape> shapes;
            for (int i = 0; i < kDiamonds; i++) {
                auto fill = std::make_unique<RColor>();
                bool translucent = translucentLast && i == kDiamonds - 1;
                solid(*fill, (translucent ? 0x80000000u : 0xFF000000u) | uint32_t(i * 0x050301 + 0x102030));
                auto outline = std::make_unique<EdgeList>();
                int32_t cx = (i * 6 + 3) * aa, cy = 4 * aa, r = 3 * aa;
                outline->addPolygon({{cx, cy - r}, {cx + r, cy}, {cx, cy + r}, {cx - r, cy}}, fill.get(),
                                    kRuleEvenOdd);
                shapes.push_back({outline->head(), fill.get()});
                fills.push_back(std::move(fill));
                outlines.push_back(std::move(outline));
            }
            PixelCanvas canvas(kDiamonds * 6, 8, kCanvasFormat8888);
            renderScene(host, canvas, shapes, {.aa = aa});
            for (int i = 0; i < kDiamonds - 1; i++) {
                uint32_t expected = 0xFF000000u | uint32_t(i * 0x050301 + 0x102030);
                EXPECT_EQ(canvas.pixel32(i * 6 + 2, 3), expected) << "aa " << aa << " diamond " << i;
                EXPECT_EQ(canvas.pixel32(i * 6 + 3, 4), expected) << "aa " << aa << " diamond " << i;
                EXPECT_EQ(canvas.pixel32(i * 6, 0), kWhite) << "aa " << aa << " between " << i;
            }
        }
    }
}

TEST_F(RasterizerFixture, CoincidentEvenOddEdgesPaintNothing) {
    PixelCanvas canvas(6, 2, kCanvasFormat8888);
    RColor red;
    solid(red, 0xFFFF0000);
    EdgeList edges;
    edges.addLine({3, 0}, {3, 2}, &red, kRuleEvenOdd);
    edges.addLine({3, 0}, {3, 2}, &red, kRuleEvenOdd);
    renderScene(host, canvas, {{edges.head(), &red}}, {.aa = 1});
    for (int x = 0; x < 6; x++) {
        EXPECT_EQ(canvas.pixel32(x, 0), kWhite) << x;
    }
}

TEST_F(RasterizerFixture, WindingCountsWrapAt256) {
    for (int crossings : {255, 256}) {
        PixelCanvas canvas(4, 1, kCanvasFormat8888);
        RColor red;
        solid(red, 0xFFFF0000);
        EdgeList edges;
        for (int i = 0; i < crossings; i++) {
            edges.addLine({1, 0}, {1, 1}, &red, kRuleWinding);
            edges.addLine({3, 1}, {3, 0}, &red, kRuleWinding);
        }
        renderScene(host, canvas, {{edges.head(), &red}}, {.aa = 1});
        EXPECT_EQ(canvas.pixel32(1, 0), crossings == 256 ? kWhite : 0xFFFF0000u) << crossings;
    }
}

TEST_F(RasterizerFixture, FillRulesDifferOnOverlaps) {
    // Two squares wound the same way: the overlap is a hole under even-odd
    // and filled under non-zero winding.
    for (EdgeRule rule : {kRuleEvenOdd, kRuleWinding}) {
        PixelCanvas canvas(8, 8, kCanvasFormat8888);
        RColor blue;
        solid(blue, 0xFF0000FF);
        EdgeList edges;
        edges.addRect(0, 5, 0, 5, &blue, rule);
        edges.addRect(3, 8, 3, 8, &blue, rule);
        renderScene(host, canvas, {{edges.head(), &blue}}, {.aa = 1});
        EXPECT_EQ(canvas.pixel32(1, 1), 0xFF0000FFu);
        EXPECT_EQ(canvas.pixel32(4, 4), rule == kRuleEvenOdd ? kWhite : 0xFF0000FFu);
        EXPECT_EQ(canvas.pixel32(6, 1), kWhite);
    }
}

TEST_F(RasterizerFixture, WindingThroughZeroRemovesAndReinserts) {
    PixelCanvas canvas(6, 1, kCanvasFormat8888);
    RColor green;
    solid(green, 0xFF00FF00);
    EdgeList edges;
    edges.addLine({1, 0}, {1, 1}, &green, kRuleWinding);  // +1
    edges.addLine({2, 1}, {2, 0}, &green, kRuleWinding);  // −1: out
    edges.addLine({4, 0}, {4, 1}, &green, kRuleWinding);  // +1: in again
    edges.addLine({5, 1}, {5, 0}, &green, kRuleWinding);
    renderScene(host, canvas, {{edges.head(), &green}}, {.aa = 1});
    const uint32_t expected[] = {kWhite, 0xFF00FF00, kWhite, kWhite, 0xFF00FF00, kWhite};
    for (int x = 0; x < 6; x++) {
        EXPECT_EQ(canvas.pixel32(x, 0), expected[x]) << x;
    }
}

TEST_F(RasterizerFixture, OverAndAlmostOpaqueSolids) {
    PixelCanvas canvas(3, 1, kCanvasFormat8888);
    RColor almost, clear;
    solid(almost, 0xFE6496C8);
    solid(clear, 0x00FF0000);
    EXPECT_EQ(almost.colour.lane[kLaneRed], (100 * 255) >> 8);
    EXPECT_EQ(almost.colour.lane[kLaneBlue], (200 * 255) >> 8);
    EdgeList a, b;
    a.addRect(0, 1, 0, 1, &almost, kRuleEvenOdd);
    b.addRect(1, 2, 0, 1, &clear, kRuleEvenOdd);
    renderScene(host, canvas, {{a.head(), &almost}, {b.head(), &clear}}, {.aa = 1, .backgroundRgb = 0});
    // 254 over black: c · 255 >> 8 plus nothing of the black.
    EXPECT_EQ(canvas.pixel32(0, 0), 0xFF639507u | uint32_t((200 * 255) >> 8));
    EXPECT_EQ(canvas.pixel32(1, 0), kBlack);  // a shape whose fills are all clear adds nothing
}

TEST_F(RasterizerFixture, CurvesTallerThan256RowsAreSplit) {
    PixelCanvas canvas(64, 600, kCanvasFormat8888);
    RColor black;
    solid(black, kBlack);
    EdgeList edges;
    edges.addCurve({0, 0}, {120, 300}, {0, 600}, &black, kRuleEvenOdd);
    edges.addLine({0, 600}, {0, 0}, &black, kRuleEvenOdd);
    renderScene(host, canvas, {{edges.head(), &black}}, {.aa = 1});
    // The curve's x at row 300 is 60 (t = 1/2).
    EXPECT_EQ(canvas.pixel32(58, 300), kBlack);
    EXPECT_EQ(canvas.pixel32(62, 300), kWhite);
    EXPECT_EQ(canvas.pixel32(6, 20), kBlack);  // x = 240·t·(1 − t) = 7.7 there
    EXPECT_EQ(canvas.pixel32(9, 20), kWhite);
}

TEST_F(RasterizerFixture, ShapesWithoutAFillChainPaintTheirEdgesFills) {
    PixelCanvas canvas(4, 2, kCanvasFormat8888);
    RColor red;
    solid(red, 0xFFFF0000);
    red.orderKey = 0x7FFF0000;  // no chain, so the key stays the caller's
    EdgeList edges;
    edges.addRect(2, 6, 0, 4, &red, kRuleEvenOdd);
    renderScene(host, canvas, {{edges.head(), nullptr}}, {.aa = 2});
    EXPECT_EQ(canvas.pixel32(1, 1), 0xFFFF0000u);
    EXPECT_EQ(canvas.pixel32(0, 1), kWhite);
    red.freeFillData();
}

TEST_F(RasterizerFixture, EdgesWithoutAFillReportContentErrors) {
    PixelCanvas canvas(4, 4, kCanvasFormat8888);
    RColor fill;
    solid(fill, kBlack);
    EdgeList edges;
    edges.addRect(0, 4, 0, 4, nullptr, kRuleEvenOdd);
    renderScene(host, canvas, {{edges.head(), &fill}}, {.aa = 1});
    EXPECT_TRUE(host.contentError());
    EXPECT_EQ(canvas.pixel32(1, 1), kWhite);
}

TEST_F(RasterizerFixture, HitTestAppliesTheRules) {
    Rasterizer rasterizer(host);
    RColor fill;
    solid(fill, kBlack);
    EdgeList edges;
    edges.addRect(0, 10, 0, 10, &fill, kRuleEvenOdd);
    edges.addRect(4, 6, 4, 6, &fill, kRuleEvenOdd);
    EXPECT_TRUE(rasterizer.hitTest(edges.head(), &fill, {2, 2}));
    EXPECT_FALSE(rasterizer.hitTest(edges.head(), &fill, {5, 5}));
    EXPECT_FALSE(rasterizer.hitTest(edges.head(), &fill, {12, 5}));
    EXPECT_FALSE(rasterizer.hitTest(edges.head(), &fill, {2, 10}));  // the lower end counts, not the upper
    EXPECT_EQ(fill.insideCount, 0);
}

TEST_F(RasterizerFixture, ScalesBetweenPixelsAndSubPixels) {
    Rasterizer rasterizer(host);
    PixelCanvas canvas(8, 8, kCanvasFormat8888);
    rasterizer.setup(&canvas, nullptr, 4);
    SPOINT p{3, -2};
    rasterizer.scalePoint(p);
    EXPECT_EQ(p.x, 12);
    EXPECT_EQ(p.y, -8);
    rasterizer.unscalePoint(p);
    EXPECT_EQ(p.x, 3);
    MATRIX m, scaled;
    m.setFixedScale(0x10000, 0x10000);
    host.setContentVersion(7);
    rasterizer.scaleMatrix(m, scaled);
    EXPECT_EQ(scaled.isFloat, 0u);
    EXPECT_EQ(scaled.a.fixed, 0x4000);
    host.setContentVersion(9);
    rasterizer.scaleMatrix(m, scaled);
    EXPECT_EQ(scaled.isFloat, 1u);
    EXPECT_FLOAT_EQ(scaled.d.real, 0.25f);
    SRECT r{1, 2, 3, 4};
    srectMultiplyByScale(r, 4);
    EXPECT_EQ(r.ymax, 16);
    srectDivideByScale(r, 4);
    EXPECT_EQ(r.ymax, 4);
    SRECT dirty{0, 2, 0, 2};
    rasterizer.setDirtyRects(&dirty, 1);
    EXPECT_TRUE(rasterizer.intersectsDirty({4, 9, 4, 9}));
    EXPECT_FALSE(rasterizer.intersectsDirty({8, 9, 0, 9}));
    EXPECT_FALSE(rasterizer.intersectsDirty(SRECT::empty()));
}

TEST_F(RasterizerFixture, SixteenBitCanvasEdgePixelsAreNotDithered) {
    PixelCanvas canvas(3, 1, kCanvasFormat555);
    RColor white;
    solid(white, kWhite);
    EdgeList edges;
    edges.addRect(0, 6, 0, 4, &white, kRuleEvenOdd);  // one and a half pixels at AA 4
    renderScene(host, canvas, {{edges.head(), &white}}, {.aa = 4, .backgroundRgb = 0});
    EXPECT_EQ(canvas.pixel16(0, 0), 0x7FFF);
    EXPECT_EQ(canvas.pixel16(1, 0), (15 << 10) | (15 << 5) | 15);  // 127 >> 3, no dither added
    EXPECT_EQ(canvas.pixel16(2, 0), 0);
}

}  // namespace
