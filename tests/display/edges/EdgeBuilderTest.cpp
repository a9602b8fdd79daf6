#include <gtest/gtest.h>

#include <vector>

#include "display/edges/EdgeBuilder.h"
#include "render/software/EdgeAllocator.h"
#include "render/software/RColor.h"
#include "render/software/Rasterizer.h"
#include "render/software/RenderHost.h"
#include "tests/display/support/CurveRecords.h"
#include "tests/render/software/support/PixelCanvas.h"
#include "tests/render/software/support/RenderScene.h"

namespace {

// Edges built from outline segments, handed back to the allocator at the
// end.
struct BuiltEdges {
    explicit BuiltEdges(int32_t version) {
        host.setContentVersion(version);
        fill.setSolid(nullptr, 0, 0, 255, 255);
    }
    ~BuiltEdges() { host.edgeAllocator().freeChain(head); }

    std::vector<REdge*> add(const SCURVE& curve) {
        EdgeBuilder builder(host, &head);
        builder.fill0 = &fill;
        builder.addCurve(curve);
        return list();
    }
    std::vector<REdge*> list() const {
        std::vector<REdge*> edges;
        for (REdge* e = head; e; e = e->next) {
            edges.push_back(e);
        }
        return edges;
    }

    RenderHost host;
    RColor fill;
    REdge* head = nullptr;
};

void expectMonotoneAndShort(const std::vector<REdge*>& edges) {
    for (const REdge* e : edges) {
        const SCURVE& c = e->curve;
        EXPECT_LE(c.anchor1.y, c.anchor2.y);
        EXPECT_GE(c.control.y, c.anchor1.y);
        EXPECT_LE(c.control.y, c.anchor2.y);
        EXPECT_LE(c.anchor2.y - c.anchor1.y, EdgeBuilder::kMaxCurveSize);
    }
}

TEST(EdgeBuilderTest, ACurveIsSplitAtItsExtremumInY) {
    BuiltEdges built(23);
    std::vector<REdge*> edges = built.add(curveOf({0, 0}, {50, 300}, {100, 0}));
    ASSERT_EQ(edges.size(), 2u);
    expectMonotoneAndShort(edges);
    // Pushed on the front: the second half (running up) comes first.
    EXPECT_EQ(edges[0]->dir, -1);
    EXPECT_EQ(edges[1]->dir, 1);
    for (const REdge* e : edges) {
        EXPECT_EQ(e->curve.anchor1.y, 0);
        EXPECT_EQ(e->curve.anchor2.y, 150);
        EXPECT_EQ(e->curve.anchor2.x, 50);
        EXPECT_EQ(e->colour1, &built.fill);
        EXPECT_FALSE(e->curve.isLine);
    }
}

TEST(EdgeBuilderTest, ACurveTallerThanTheSteppingIsHalvedUntilItFits) {
    BuiltEdges built(23);
    std::vector<REdge*> edges = built.add(curveOf({0, 1000}, {100, 500}, {0, 0}));
    ASSERT_EQ(edges.size(), 4u);
    expectMonotoneAndShort(edges);
    for (const REdge* e : edges) {
        EXPECT_EQ(e->dir, -1);
    }
}

TEST(EdgeBuilderTest, WideCurvesAreHalvedFromSwf8AndLongLinesUpToSwf12) {
    struct Case {
        int32_t version;
        SCURVE segment;
        size_t edges;
    };
    const Case cases[] = {
        {7, curveOf({0, 0}, {300, 10}, {600, 20}), 1}, {8, curveOf({0, 0}, {300, 10}, {600, 20}), 4},
        {12, lineOf({-20000, 0}, {20000, 100}), 2},    {13, lineOf({-20000, 0}, {20000, 100}), 1},
        {23, lineOf({0, 0}, {10, 0x20000}), 1},
    };
    for (const Case& c : cases) {
        BuiltEdges built(c.version);
        EXPECT_EQ(built.add(c.segment).size(), c.edges) << "version " << c.version;
    }
}

TEST(EdgeBuilderTest, HorizontalSegmentsMakeNoEdge) {
    BuiltEdges built(23);
    EXPECT_TRUE(built.add(lineOf({0, 40}, {500, 40})).empty());
    EXPECT_TRUE(built.add(curveOf({0, 40}, {50, 41}, {100, 40})).empty());  // control clamped
    EXPECT_EQ(built.host.edgeAllocator().liveCount(), 0u);
}

TEST(EdgeBuilderTest, AControlNearTheChordsMiddleMakesALine) {
    BuiltEdges built(23);
    std::vector<REdge*> nearly = built.add(curveOf({0, 0}, {51, 50}, {100, 100}));
    ASSERT_EQ(nearly.size(), 1u);
    EXPECT_TRUE(nearly[0]->curve.isLine);
    BuiltEdges bent(23);
    std::vector<REdge*> curved = bent.add(curveOf({0, 0}, {53, 50}, {100, 100}));
    ASSERT_EQ(curved.size(), 1u);
    EXPECT_FALSE(curved[0]->curve.isLine);
}

TEST(EdgeBuilderTest, CurvesPastTheShortRangeBecomeBorderLinesBeforeSwf13) {
    SCURVE farLeft = curveOf({-40000, 0}, {-40100, 100}, {-40000, 200});
    BuiltEdges old(12);
    std::vector<REdge*> edges = old.add(farLeft);
    ASSERT_EQ(edges.size(), 1u);
    const SCURVE& c = edges[0]->curve;
    EXPECT_TRUE(c.isLine);
    EXPECT_EQ(c.anchor1.x, -32640);
    EXPECT_EQ(c.anchor2.x, -32640);
    EXPECT_EQ(c.control.x, -32640);
    EXPECT_EQ(c.anchor1.y, 0);
    EXPECT_EQ(c.anchor2.y, 200);

    BuiltEdges current(13);
    std::vector<REdge*> kept = current.add(farLeft);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0]->curve.anchor1.x, -40000);
    EXPECT_EQ(kept[0]->curve.control.x, -40100);

    // Wholly below the range: dropped; right of it: a line at its border,
    // clipped to the range in y and keeping its direction.
    BuiltEdges below(12);
    EXPECT_TRUE(below.add(lineOf({0, 33000}, {10, 33100})).empty());
    BuiltEdges right(12);
    std::vector<REdge*> border = right.add(lineOf({40000, 32700}, {40010, 32000}));
    ASSERT_EQ(border.size(), 1u);
    EXPECT_EQ(border[0]->curve.anchor1.x, 32639);
    EXPECT_EQ(border[0]->curve.anchor1.y, 32000);
    EXPECT_EQ(border[0]->curve.anchor2.y, 32639);
    EXPECT_EQ(border[0]->dir, -1);
}

// Vertical edges of one fill at the given x positions (sub-pixels at AA
// 1), from row 0 to 10, with the given directions.
struct StackedEdges {
    StackedEdges() { fill.setSolid(nullptr, 255, 0, 0, 255); }
    ~StackedEdges() { host.edgeAllocator().freeChain(head); }

    void add(int32_t x, int count, bool upward, EdgeRule rule) {
        EdgeBuilder builder(host, &head);
        builder.fill0 = &fill;
        builder.fillRule = rule;
        for (int i = 0; i < count; i++) {
            builder.addCurve(upward ? lineOf({x, 10}, {x, 0}) : lineOf({x, 0}, {x, 10}));
        }
    }
    uint32_t paintedAt(int32_t x) {
        PixelCanvas canvas(20, 10, kCanvasFormat8888);
        renderScene(host, canvas, {{head, &fill}}, {.aa = 1});
        return canvas.pixel32(x, 5);
    }

    RenderHost host;
    RColor fill;
    REdge* head = nullptr;
};

TEST(EdgeBuilderTest, TwoHundredFiftySixCrossingsOfOneDirectionHideTheFill) {
    for (int count : {255, 256, 257}) {
        StackedEdges edges;
        edges.add(4, count, false, kRuleWinding);
        edges.add(12, count, true, kRuleWinding);
        uint32_t expected = count == 256 ? 0xFFFFFFFFu : 0xFFFF0000u;
        EXPECT_EQ(edges.paintedAt(8), expected) << count << " crossings";
    }
}

TEST(EdgeBuilderTest, TwoEvenOddEdgesAtOneXPaintNothing) {
    StackedEdges edges;
    edges.add(4, 2, false, kRuleEvenOdd);
    edges.add(12, 1, false, kRuleEvenOdd);
    edges.add(16, 1, true, kRuleEvenOdd);
    EXPECT_EQ(edges.paintedAt(8), 0xFFFFFFFFu);
    EXPECT_EQ(edges.paintedAt(14), 0xFFFF0000u);
}

TEST(EdgeBuilderTest, EdgesGoBackToTheAllocatorAsAChain) {
    BuiltEdges built(23);
    built.add(curveOf({0, 1000}, {100, 500}, {0, 0}));
    EXPECT_EQ(built.host.edgeAllocator().liveCount(), 4u);
    built.host.edgeAllocator().freeChain(built.head);
    built.head = nullptr;
    EXPECT_EQ(built.host.edgeAllocator().liveCount(), 0u);
}

}  // namespace
