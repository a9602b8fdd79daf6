#include "display/edges/ContourTracer.h"

#include <gtest/gtest.h>

#include <deque>
#include <vector>

#include "render/software/RColor.h"
#include "render/software/REdge.h"

namespace {

// Edges as the edge builder stores them: downwards, with the direction
// their outline ran; horizontal ones kept, as when capturing.
struct TracerEdges {
    void line(SPOINT from, SPOINT to, RColor* left, RColor* right, uint8_t rule) {
        REdge edge;
        edge.curve.setLine(from, to);
        edge.dir = 1;
        if (from.y > to.y) {
            edge.curve.reverse();
            edge.dir = -1;
        }
        edge.colour1 = left;
        edge.colour2 = right;
        edge.rule = rule;
        store.push_back(edge);
    }
    REdge* head() {
        for (size_t i = 0; i + 1 < store.size(); i++) {
            store[i].next = &store[i + 1];
        }
        return store.empty() ? nullptr : &store[0];
    }
    std::deque<REdge> store;
};

void addSquare(TracerEdges& edges, int32_t x, int32_t size, RColor* left, RColor* right, uint8_t rule) {
    // Listed out of order: the tracer chains them by their end points.
    edges.line({x + size, 0}, {x + size, size}, left, right, rule);
    edges.line({x, size}, {x, 0}, left, right, rule);
    edges.line({x, 0}, {x + size, 0}, left, right, rule);
    edges.line({x + size, size}, {x, size}, left, right, rule);
}

TEST(ContourTracerTest, ASquareIsOneMoveAndFourLinesAfterTheSeparator) {
    RColor fill;
    fill.orderKey = 1;
    TracerEdges edges;
    addSquare(edges, 0, 10, &fill, nullptr, kRuleEvenOdd);
    ContourTracer tracer;
    tracer.load(edges.head(), &fill);
    EXPECT_EQ(tracer.trace(), 1);
    EXPECT_EQ(tracer.fillOrder, std::vector<uint32_t>{1});
    EXPECT_EQ(tracer.commands, (std::vector<uint32_t>{1, 2, 2, 2, 2}));
    ASSERT_EQ(tracer.points.size(), 7u);
    EXPECT_EQ(tracer.points[0].x, ContourTracer::kSeparator);
    EXPECT_EQ(tracer.points[0].y, ContourTracer::kSeparator);
    EXPECT_EQ(tracer.points[1].x, 2);  // even-odd
    // A closed walk: it ends where it started.
    EXPECT_EQ(tracer.points[2].x, tracer.points[6].x);
    EXPECT_EQ(tracer.points[2].y, tracer.points[6].y);
}

TEST(ContourTracerTest, ASharedEdgeIsTracedOnceForEachFillInOppositeDirections) {
    // Two squares side by side sharing the edge at x 10; the right one's
    // fill has the lower sequence number and comes first.
    RColor leftFill, rightFill;
    leftFill.orderKey = 2;
    rightFill.orderKey = 1;
    leftFill.chainNext = &rightFill;
    TracerEdges edges;
    edges.line({0, 0}, {10, 0}, &leftFill, nullptr, kRuleTwoSided);
    edges.line({10, 0}, {10, 10}, &leftFill, &rightFill, kRuleTwoSided);  // shared
    edges.line({10, 10}, {0, 10}, &leftFill, nullptr, kRuleTwoSided);
    edges.line({0, 10}, {0, 0}, &leftFill, nullptr, kRuleTwoSided);
    edges.line({20, 10}, {20, 0}, nullptr, &rightFill, kRuleTwoSided);
    edges.line({20, 0}, {10, 0}, nullptr, &rightFill, kRuleTwoSided);
    edges.line({10, 10}, {20, 10}, nullptr, &rightFill, kRuleTwoSided);
    ContourTracer tracer;
    tracer.load(edges.head(), &leftFill);
    tracer.trace();
    EXPECT_EQ(tracer.fillOrder, (std::vector<uint32_t>{1, 2}));
    EXPECT_EQ(tracer.commands, (std::vector<uint32_t>{1, 2, 2, 2, 2, 1, 2, 2, 2, 2}));
    // Find the shared edge in each fill's points: (10,0)→(10,10) in the
    // left fill, (10,10)→(10,0) in the right one.
    auto hasStep = [&](size_t from, size_t to, SPOINT a, SPOINT b) {
        for (size_t i = from; i + 1 < to; i++) {
            if (tracer.points[i].x == a.x && tracer.points[i].y == a.y && tracer.points[i + 1].x == b.x &&
                tracer.points[i + 1].y == b.y) {
                return true;
            }
        }
        return false;
    };
    ASSERT_EQ(tracer.points.size(), 14u);
    EXPECT_TRUE(hasStep(2, 7, {10, 10}, {10, 0}));
    EXPECT_FALSE(hasStep(2, 7, {10, 0}, {10, 10}));
    EXPECT_TRUE(hasStep(9, 14, {10, 0}, {10, 10}));
}

TEST(ContourTracerTest, AnOpenChainIsTracedFromItsStart) {
    RColor fill;
    TracerEdges edges;
    // A chain (0,0)→(5,5)→(9,2), listed from its second edge.
    edges.line({5, 5}, {9, 2}, &fill, nullptr, kRuleWinding);
    edges.line({0, 0}, {5, 5}, &fill, nullptr, kRuleWinding);
    ContourTracer tracer;
    tracer.load(edges.head(), &fill);
    tracer.trace();
    EXPECT_EQ(tracer.commands, (std::vector<uint32_t>{1, 2, 2}));
    ASSERT_EQ(tracer.points.size(), 5u);
    EXPECT_EQ(tracer.points[1].x, 1);  // non-zero
    EXPECT_EQ(tracer.points[2].x, 0);
    EXPECT_EQ(tracer.points[4].x, 9);
}

}  // namespace
