#include "display/edges/StrokeBuilder.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <vector>

#include "platform/ios/system/BackgroundThread.h"
#include "render/software/BackgroundRenderThreads.h"
#include "render/software/EdgeAllocator.h"
#include "render/software/Rasterizer.h"
#include "render/software/RenderHost.h"
#include "tests/render/software/support/EdgeList.h"
#include "tests/render/software/support/PixelCanvas.h"
#include "tests/render/software/support/RenderScene.h"

namespace {

constexpr uint32_t kStrokeInk = 0xFF202080;
constexpr uint16_t kCapsNone = StrokeBuilder::kCapNone | (StrokeBuilder::kCapNone << 2);
constexpr uint16_t kCapsSquare = StrokeBuilder::kCapSquare | (StrokeBuilder::kCapSquare << 2);

void strokeInk(RColor& fill) {
    fill.setSolid(nullptr, uint8_t(kStrokeInk >> 16), uint8_t(kStrokeInk >> 8), uint8_t(kStrokeInk),
                  uint8_t(kStrokeInk >> 24));
}

SCURVE strokeLine(SPOINT from, SPOINT to) {
    SCURVE c;
    c.setLine(from, to);
    return c;
}

// A polyline stroked into a canvas, or into an edge list alone: the
// builder on a rasterizer set up at `aa`, the outline painted over white.
struct StrokeCanvas {
    StrokeCanvas(int32_t width, int32_t height, int aa) : canvas(width, height, kCanvasFormat8888) {
        strokeInk(ink);
        canvas.lock(nullptr, 0);
        rasterizer.setup(&canvas, nullptr, aa);
    }
    ~StrokeCanvas() {
        canvas.unlock(0);
        host.edgeAllocator().freeChain(edges);
        ink.freeFillData();
    }

    // Points in sub-pixels; closed paths repeat their first point.
    void stroke(const std::vector<SPOINT>& points, int32_t width, uint16_t flags, uint16_t miter = 768) {
        StrokeBuilder builder(host, &rasterizer, &edges);
        builder.lineFlags = flags;
        builder.miterLimit = miter;
        builder.beginStroke(width, &ink);
        for (size_t i = 1; i < points.size(); i++) {
            builder.addSegment(strokeLine(points[i - 1], points[i]));
        }
        builder.endStroke();
    }

    std::vector<uint32_t> paint(REdge* shape) {
        rasterizer.resetEdges();
        rasterizer.beginPaint(0xFFFFFF, Rasterizer::kBackgroundSolid, nullptr, 0);
        rasterizer.addShape(shape, &ink);
        rasterizer.finish();
        return canvas.pixels32();
    }
    std::vector<uint32_t> paint() { return paint(edges); }

    SRECT edgeBounds() const {
        SRECT r{INT32_MAX, INT32_MIN, INT32_MAX, INT32_MIN};
        for (REdge* e = edges; e; e = e->next) {
            for (SPOINT p : {e->curve.anchor1, e->curve.anchor2}) {
                r.xmin = std::min(r.xmin, p.x);
                r.xmax = std::max(r.xmax, p.x);
                r.ymin = std::min(r.ymin, p.y);
                r.ymax = std::max(r.ymax, p.y);
            }
        }
        return r;
    }

    RenderHost host;
    PixelCanvas canvas;
    Rasterizer rasterizer{host};
    RColor ink;
    REdge* edges = nullptr;
};

// The bytes of filled rectangles (sub-pixels, even-odd) on the same canvas.
std::vector<uint32_t> rectangleBytes(StrokeCanvas& s, std::initializer_list<SRECT> rects) {
    EdgeList list;
    for (const SRECT& r : rects) {
        list.addRect(r.xmin, r.xmax, r.ymin, r.ymax, &s.ink, kRuleEvenOdd);
    }
    return s.paint(list.head());
}

TEST(StrokeBuilderTest, StraightLinesGiveTheBytesOfTheirRectangles) {
    // At AA 4: a 4-pixel line from x 8 to 24 along y 10 (pixels).
    struct Case {
        int32_t width;
        uint16_t flags;
        int32_t y;  // sub-pixels
        SRECT expected;
    };
    const Case cases[] = {
        {16, kCapsNone, 40, {32, 96, 32, 48}},
        {16, kCapsSquare, 40, {24, 104, 32, 48}},
        {0, kCapsNone, 42, {32, 96, 40, 44}},  // width 0: one pixel
    };
    for (const Case& c : cases) {
        StrokeCanvas s(32, 20, 4);
        s.stroke({{32, c.y}, {96, c.y}}, c.width, c.flags);
        std::vector<uint32_t> stroked = s.paint();
        EXPECT_EQ(stroked, rectangleBytes(s, {c.expected})) << "width " << c.width << " flags " << c.flags;
    }
}

TEST(StrokeBuilderTest, AtAa1WidthsUpToThreeAreHairlineBandsAndFourAnOutline) {
    struct Case {
        int32_t width;
        int32_t firstRow, lastRow;
        bool capped;  // a square cap reaches past the end
    };
    const Case cases[] = {{1, 5, 5, false}, {2, 4, 5, false}, {3, 4, 6, false}, {4, 3, 6, true}};
    for (const Case& c : cases) {
        StrokeCanvas s(30, 12, 1);
        s.stroke({{4, 5}, {20, 5}}, c.width, kCapsSquare);
        s.paint();
        for (int32_t y = 0; y < 12; y++) {
            bool inside = y >= c.firstRow && y <= c.lastRow;
            EXPECT_EQ(s.canvas.pixel32(12, y), inside ? kStrokeInk : 0xFFFFFFFFu) << c.width << " row " << y;
        }
        EXPECT_EQ(s.canvas.pixel32(21, 5) != 0xFFFFFFFFu, c.capped) << c.width;
    }
}

TEST(StrokeBuilderTest, AClosedSquareWithMiterJoinsHasSharpCornersUnlessNotClosed) {
    // A 40-pixel square at AA 4, 4 pixels wide: with miters the outline is
    // exactly the square ring; the no-close bit puts caps (none) at its
    // first corner instead of a join, which leaves that corner open.
    const std::vector<SPOINT> square{{80, 80}, {240, 80}, {240, 240}, {80, 240}, {80, 80}};
    StrokeCanvas s(72, 72, 4);
    s.stroke(square, 16, StrokeBuilder::kJoinMiter);
    EXPECT_EQ(s.paint(), rectangleBytes(s, {{72, 248, 72, 248}, {88, 232, 88, 232}}));

    StrokeCanvas open(72, 72, 4);
    open.stroke(square, 16, StrokeBuilder::kJoinMiter | StrokeBuilder::kNoClose | kCapsNone);
    open.paint();
    EXPECT_EQ(open.canvas.pixel32(18, 18), 0xFFFFFFFFu);  // the open corner
    EXPECT_EQ(open.canvas.pixel32(61, 18), kStrokeInk);   // a mitered one
    EXPECT_EQ(open.canvas.pixel32(19, 30), kStrokeInk);
}

TEST(StrokeBuilderTest, ANarrowSpikeIsCutOneAndAHalfWidthsFromItsPoint) {
    // Arms 10 degrees apart meeting at (1000, 500), 40 units wide: the
    // miter would reach 229 units past the point; limit 3.0 cuts it at 60.
    const double arm = 600;
    const double half = 5 * M_PI / 180;
    SPOINT a{int32_t(std::lround(1000 - arm * std::cos(half))),
             int32_t(std::lround(500 - arm * std::sin(half)))};
    SPOINT b{a.x, 1000 - a.y};
    StrokeCanvas s(4, 4, 1);
    s.stroke({a, {1000, 500}, b}, 40, StrokeBuilder::kJoinMiter);
    SRECT bounds = s.edgeBounds();
    EXPECT_GE(bounds.xmax, 1059);
    EXPECT_LE(bounds.xmax, 1061);
}

TEST(StrokeBuilderTest, ARoundCapIsFourQuarterPieces) {
    StrokeCanvas s(4, 4, 1);
    // Caps none at the start: its one vertical edge; the round end cap
    // gives four 45-degree curves, each monotonic in y. The sides are
    // horizontal and bound no row.
    s.stroke({{1000, 1000}, {2000, 1000}}, 400, StrokeBuilder::kCapNone);
    int curves = 0, lines = 0;
    for (REdge* e = s.edges; e; e = e->next) {
        e->curve.isLine ? lines++ : curves++;
        EXPECT_GE(e->curve.anchor1.x, 1000);
        EXPECT_LE(std::max(e->curve.anchor1.x, e->curve.anchor2.x), 2200);
    }
    EXPECT_EQ(curves, 4);
    EXPECT_EQ(lines, 1);
    EXPECT_EQ(s.edgeBounds().xmax, 2200);
}

TEST(StrokeBuilderTest, AZeroLengthSegmentDrawsNothing) {
    StrokeCanvas s(4, 4, 4);
    s.stroke({{20, 20}, {20, 20}}, 16, 0);
    EXPECT_EQ(s.edges, nullptr);
}

TEST(StrokeBuilderTest, HintingSnapsAVerticalLineByItsPixelCount) {
    struct Case {
        int32_t width;
        int32_t centre;  // where x = 5 goes
    };
    // Odd pixel counts to the pixel's middle (5 AND NOT 3 OR 2), even ones
    // to its edge ((5 + 2) AND NOT 3).
    const Case cases[] = {{4, 6}, {8, 4}, {12, 6}};
    for (const Case& c : cases) {
        StrokeCanvas s(4, 4, 4);
        s.stroke({{5, 40}, {5, 200}}, c.width, StrokeBuilder::kPixelHinting | kCapsNone);
        SRECT bounds = s.edgeBounds();
        EXPECT_EQ(bounds.xmin, c.centre - c.width / 2) << c.width;
        EXPECT_EQ(bounds.xmax, c.centre + c.width / 2) << c.width;
    }
}

TEST(StrokeBuilderTest, CoordinatesNearTheIntegerRangeSaturateInsteadOfWrapping) {
    const int32_t edge = INT32_MAX - 50;
    struct Case {
        std::vector<SPOINT> points;
        uint16_t flags;
    };
    const Case cases[] = {
        {{{edge, 0}, {edge, 4000}}, kCapsSquare},
        {{{edge, 0}, {edge, 4000}, {edge - 3000, 2000}, {edge, 0}}, StrokeBuilder::kJoinMiter},
        {{{INT32_MIN + 10, -2000}, {edge, 2000}}, 0},
    };
    for (const Case& c : cases) {
        StrokeCanvas s(4, 4, 1);
        s.stroke(c.points, 400, c.flags);
        ASSERT_NE(s.edges, nullptr);
        for (REdge* e = s.edges; e; e = e->next) {
            for (SPOINT p : {e->curve.anchor1, e->curve.control, e->curve.anchor2}) {
                // Nothing wrapped to the far side of the range.
                if (c.points[0].x > 0) {
                    EXPECT_GT(p.x, 0);
                }
                EXPECT_GT(p.y, -3000);
                EXPECT_LT(p.y, 5000);
            }
        }
    }
}

TEST(StrokeBuilderTest, ABentCurveIsStrokedAlongItsWholeLength) {
    // A U-shaped curve 4 pixels wide at AA 4: its bottom at y 30 pixels
    // and both arms are covered, the inside of the U is not.
    StrokeCanvas s(64, 40, 4);
    StrokeBuilder builder(s.host, &s.rasterizer, &s.edges);
    builder.beginStroke(16, &s.ink);
    SCURVE u;
    u.set({32, 32}, {128, 208}, {224, 32});
    builder.addSegment(u);
    builder.endStroke();
    s.paint();
    EXPECT_EQ(s.canvas.pixel32(32, 30), kStrokeInk);  // the bottom (t = 1/2 at y 120)
    EXPECT_EQ(s.canvas.pixel32(8, 8), kStrokeInk);    // near the start
    EXPECT_EQ(s.canvas.pixel32(32, 16), 0xFFFFFFFFu);
}

TEST(StrokeBuilderTest, StrokesPaintTheSameBytesWithShortcutsOffAndInBands) {
    BackgroundThreadManager manager{testCanvasLock(), 4};
    BackgroundRenderThreads pool{manager};
    auto expectSameBytes = [&](const std::vector<SceneShape>& shapes, int aa, const char* scene) {
        SceneOptions options{.aa = aa, .backgroundRgb = 0x808080};
        std::vector<uint8_t> plain = paintedBytes(200, 150, shapes, options, {});
        EXPECT_EQ(plain, paintedBytes(200, 150, shapes, options, {.shortcuts = false})) << scene << ", aa " << aa;
        EXPECT_EQ(plain, paintedBytes(200, 150, shapes, options, {.pool = &pool})) << scene << ", aa " << aa;
    };
    // Hairlines that all cross one another, from (x0, 2) to (x1, 148)
    // pixels, shifted by sub-pixels: rows whose edges come out of order
    // within the pixel row, many times over, and edges that start and end
    // within pixel rows.
    auto crossingHairlines = [](StrokeCanvas& s, int32_t count, int32_t x0, int32_t step) {
        const int32_t u = s.rasterizer.aa();
        for (int32_t i = 0; i < count; i++) {
            s.stroke({{(x0 + step * i) * u + i, 2 * u + i % 5}, {(200 - x0 - step * i) * u, 148 * u - i}}, 0, 0);
        }
    };
    for (int aa : {4, 16}) {
        const int32_t u = aa;  // one pixel
        {
            // Round, bevel and miter joins, thick and one-pixel, and crossing
            // hairlines, in one colour.
            StrokeCanvas s(4, 4, aa);
            s.stroke({{10 * u, 10 * u}, {190 * u, 40 * u}, {20 * u, 80 * u}, {180 * u, 140 * u}}, 9 * u, 0);
            s.stroke({{30 * u, 140 * u}, {100 * u, 5 * u}, {170 * u, 140 * u}, {30 * u, 140 * u}}, 5 * u,
                     StrokeBuilder::kJoinMiter);
            s.stroke({{5 * u, 120 * u}, {60 * u, 20 * u}, {120 * u, 120 * u}}, 0, StrokeBuilder::kJoinBevel);
            crossingHairlines(s, 40, 3, 5);
            expectSameBytes({{s.edges, &s.ink}}, aa, "one colour");
        }
        {
            // Three colours stacked, each crossing the others: edges of
            // several fills cross within pixel rows, some under a fill that
            // hides them.
            StrokeCanvas low(4, 4, aa), middle(4, 4, aa), high(4, 4, aa);
            middle.ink.setSolid(nullptr, 0xE0, 0x40, 0x20, 0xFF);
            high.ink.setSolid(nullptr, 0x10, 0xC0, 0x30, 0xFF);
            crossingHairlines(low, 25, 3, 8);
            middle.stroke({{10 * u, 10 * u}, {190 * u, 60 * u}, {15 * u, 130 * u}}, 7 * u, 0);
            crossingHairlines(middle, 10, 40, 11);
            crossingHairlines(high, 15, 60, 6);
            high.stroke({{100 * u, 3 * u}, {104 * u, 147 * u}}, 2 * u, kCapsSquare);
            expectSameBytes({{low.edges, &low.ink}, {middle.edges, &middle.ink}, {high.edges, &high.ink}}, aa,
                            "three colours");
        }
    }
    EXPECT_GT(pool.jobsStarted(), 0);
}

}  // namespace
