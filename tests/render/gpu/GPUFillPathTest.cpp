// The fill path's sweep and triangulation over small polygons, with the
// shape's vertex collection stood in by the support header.
#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "render/gpu/vector/GPUFillPath.h"
#include "tests/render/gpu/support/FillVertexCollection.h"

namespace {

struct FillFixture {
    std::vector<GPUEdge> edges;
    std::vector<float> positions;

    // A closed polygon of straight edges in path order.
    void polygon(const std::vector<std::pair<int32_t, int32_t>>& points) {
        for (size_t i = 0; i < points.size(); ++i) {
            const auto [x0, y0] = points[i];
            const auto [x1, y1] = points[(i + 1) % points.size()];
            add(x0, y0, x0, y0, x1, y1, true);
        }
    }
    void add(int32_t x0, int32_t y0, int32_t cx, int32_t cy, int32_t x1, int32_t y1, bool straight) {
        GPUEdge e;
        e.x0 = x0, e.y0 = y0, e.cx = cx, e.cy = cy, e.x1 = x1, e.y1 = y1;
        e.setStraight(straight || e.computeStraight());
        e.orient();
        edges.push_back(e);
    }
    GPUFillPath tessellated(bool evenOdd) {
        GPUFillPath path(edges, 0, evenOdd);
        for (size_t i = 0; i < edges.size(); ++i)
            path.addEdge(uint16_t(i));
        EXPECT_TRUE(path.tessellate());
        return path;
    }
    void collectAndTriangulate(GPUFillPath& path, float tolerance) {
        collectFillVertices(edges, path, tolerance, positions);
        path.triangulate(positions);
    }
    float triangleArea(const GPUFillPath& path, size_t t) const {
        const auto& tri = path.triangles();
        const float ax = positions[2 * tri[t]], ay = positions[2 * tri[t] + 1];
        const float bx = positions[2 * tri[t + 1]], by = positions[2 * tri[t + 1] + 1];
        const float cx = positions[2 * tri[t + 2]], cy = positions[2 * tri[t + 2] + 1];
        return 0.5f * std::fabs((bx - ax) * (cy - ay) - (cx - ax) * (by - ay));
    }
    float area(const GPUFillPath& path) const {
        float sum = 0;
        for (size_t t = 0; t < path.triangles().size(); t += 3)
            sum += triangleArea(path, t);
        return sum;
    }
    bool covers(const GPUFillPath& path, float x, float y) const {
        const auto& tri = path.triangles();
        for (size_t t = 0; t < tri.size(); t += 3) {
            float s[3];
            for (int k = 0; k < 3; ++k) {
                const uint16_t a = tri[t + size_t(k)], b = tri[t + size_t((k + 1) % 3)];
                s[k] = (positions[2 * b] - positions[2 * a]) * (y - positions[2 * a + 1]) -
                       (positions[2 * b + 1] - positions[2 * a + 1]) * (x - positions[2 * a]);
            }
            if ((s[0] >= 0 && s[1] >= 0 && s[2] >= 0) || (s[0] <= 0 && s[1] <= 0 && s[2] <= 0))
                return true;
        }
        return false;
    }
};

TEST(GPUFillPath, ARectangleIsOneRegionAndTwoTrianglesUnderEitherRule) {
    for (const bool evenOdd : {true, false}) {
        FillFixture shape;
        shape.polygon({{0, 0}, {100, 0}, {100, 50}, {0, 50}});
        GPUFillPath path = shape.tessellated(evenOdd);
        EXPECT_TRUE(path.edgeList().empty());
        ASSERT_EQ(path.regions().size(), 1u) << evenOdd;
        shape.collectAndTriangulate(path, 1.0f);
        EXPECT_EQ(path.triangles().size(), 6u) << evenOdd;
        EXPECT_FLOAT_EQ(shape.area(path), 5000.0f);
        int32_t xmin, ymin, xmax, ymax;
        ASSERT_TRUE(path.bounds(shape.positions, xmin, ymin, xmax, ymax));
        EXPECT_EQ(xmax, 100);
        EXPECT_EQ(ymax, 50);
    }
}

TEST(GPUFillPath, OverlappingSquaresLeaveTheOverlapToTheRule) {
    const struct {
        bool evenOdd;
        bool overlapFilled;
        float area;
    } cases[] = {{true, false, 15000.0f}, {false, true, 17500.0f}};
    for (const auto& each : cases) {
        FillFixture shape;
        shape.polygon({{0, 0}, {100, 0}, {100, 100}, {0, 100}});
        shape.polygon({{50, 50}, {150, 50}, {150, 150}, {50, 150}});
        GPUFillPath path = shape.tessellated(each.evenOdd);
        shape.collectAndTriangulate(path, 1.0f);
        EXPECT_EQ(shape.covers(path, 75, 75), each.overlapFilled) << each.evenOdd;
        EXPECT_TRUE(shape.covers(path, 25, 25));
        EXPECT_TRUE(shape.covers(path, 125, 125));
        EXPECT_FALSE(shape.covers(path, 125, 25));
        EXPECT_NEAR(shape.area(path), each.area, 1.0f) << each.evenOdd;
    }
}

TEST(GPUFillPath, CrossingEdgesSwapAtTheirIntersection) {
    // A bow tie: the diagonals cross at (50, 50).
    FillFixture shape;
    shape.polygon({{0, 0}, {100, 100}, {100, 0}, {0, 100}});
    GPUFillPath path = shape.tessellated(true);
    shape.collectAndTriangulate(path, 1.0f);
    EXPECT_TRUE(shape.covers(path, 10, 50));
    EXPECT_TRUE(shape.covers(path, 90, 50));
    EXPECT_FALSE(shape.covers(path, 50, 10));
    EXPECT_FALSE(shape.covers(path, 50, 90));
    EXPECT_NEAR(shape.area(path), 5000.0f, 2.0f);
}

TEST(GPUFillPath, LongReflexChainsGrowThePendingStack) {
    // The top bulges into the fill: all its 256 flattened points wait on
    // the stack at once.
    FillFixture shape;
    shape.add(0, 0, 500, 1000, 1000, 0, false);
    shape.polygon({{1000, 0}, {1000, 2000}, {0, 2000}, {0, 0}});
    shape.edges.erase(shape.edges.end() - 1);
    GPUFillPath path = shape.tessellated(true);
    shape.collectAndTriangulate(path, 0.0f);
    ASSERT_EQ(shape.edges[0].pointCount, 256);
    const size_t vertexCount = shape.positions.size() / 2;
    for (const uint16_t index : path.triangles())
        ASSERT_LT(index, vertexCount);
    // The rectangle less the parabola's segment: 2,000,000 - 2/3 × 1000 × 500.
    EXPECT_NEAR(shape.area(path), 2000000.0f - 1000000.0f / 3.0f, 2000.0f);
    EXPECT_FALSE(shape.covers(path, 500, 100));
    EXPECT_TRUE(shape.covers(path, 500, 1000));
}

TEST(GPUFillPath, ASpanBetweenTheSameEdgesStaysOneRegionAcrossSweepSteps) {
    // A 200-point star: every corner is a sweep step, and the spans that
    // go on between the same two edges must not start a region each time
    // (that made the regions grow with the square of the edge count).
    FillFixture shape;
    std::vector<std::pair<int32_t, int32_t>> corners;
    for (int i = 0; i < 200; ++i) {
        const double angle = 2 * M_PI * i / 200, radius = i % 2 == 0 ? 40000 : 16000;
        corners.emplace_back(int32_t(radius * std::cos(angle)), int32_t(radius * std::sin(angle)));
    }
    shape.polygon(corners);
    GPUFillPath path = shape.tessellated(true);
    EXPECT_LE(path.regions().size(), 2 * shape.edges.size());
    shape.collectAndTriangulate(path, 1.0f);
    // The star's area: 200 triangles of the centre and two neighbouring corners.
    const double area = 0.5 * 40000.0 * 16000.0 * std::sin(2 * M_PI / 200) * 200;
    EXPECT_NEAR(shape.area(path), area, area * 1e-4);
    EXPECT_TRUE(shape.covers(path, 0, 0));
    EXPECT_TRUE(shape.covers(path, 39000, 0));
    // Between two spikes, past the inner corner.
    const double notch = 2 * M_PI * 51 / 200;
    EXPECT_FALSE(shape.covers(path, float(30000 * std::cos(notch)), float(30000 * std::sin(notch))));
}

TEST(GPUFillPath, APathWithoutEdgesMakesNothing) {
    std::vector<GPUEdge> edges;
    GPUFillPath path(edges, 3, true);
    EXPECT_FALSE(path.tessellate());
    EXPECT_TRUE(path.regions().empty());
}

}  // namespace
