#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "render/gpu/vector/GPUStrokePath.h"

namespace {

struct StrokeFixture {
    std::vector<GPUEdge> edges;
    StrokeVertices shape;

    uint16_t line(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint16_t caps) {
        GPUEdge e;
        e.x0 = x0, e.y0 = y0, e.cx = x0, e.cy = y0, e.x1 = x1, e.y1 = y1;
        e.flags = uint16_t(GPUEdge::kStraight | GPUEdge::kStroked | caps);
        e.orient();
        edges.push_back(e);
        return uint16_t(edges.size() - 1);
    }
    // Each edge's run with its left normals, then the mirrored run.
    void collect() {
        float points[GPUEdge::kMaxFlattenedFloats];
        float normals[GPUEdge::kMaxFlattenedFloats];
        for (GPUEdge& e : edges) {
            const int floats = e.flattenWithNormals(points, normals, 1.0f, GPUEdge::kFlattenDepth);
            e.firstPoint = uint32_t(shape.count());
            e.pointCount = uint16_t(floats / 2);
            for (int sign : {1, -1})
                for (int i = 0; i < floats; i += 2)
                    shape.add(points[i], points[i + 1], float(sign) * normals[i], float(sign) * normals[i + 1]);
        }
    }
};

TEST(GPUStrokePath, AStraightEdgeWithRoundCapsIsAStripAndTwoSubdividedFans) {
    StrokeFixture stroke;
    GPUStrokePath path(stroke.edges, 0);
    path.addEdge(stroke.line(0, 0, 100, 0, GPUEdge::kCapAtStart | GPUEdge::kCapAtEnd));
    stroke.collect();
    GpuStrokeParameters parameters;
    parameters.width = 8;
    path.buildGeometry(parameters, 1.0f, true, false, stroke.shape);
    // Two strip triangles, and per cap 5 vertices and 3 triangles.
    EXPECT_EQ(path.triangles().size(), 3u * (2 + 3 + 3));
    EXPECT_EQ(stroke.shape.count(), 4u + 5 + 5);
    for (const uint16_t index : path.triangles())
        EXPECT_LT(index, stroke.shape.count());

    path.buildGeometry(parameters, 1.0f, false, true, stroke.shape);
    EXPECT_EQ(path.hairlines(), (std::vector<uint16_t>{0, 1}));
}

TEST(GPUStrokePath, AUTurnGetsARoundCapOnlyWithRoundJoins) {
    const struct {
        int32_t join;
        size_t triangles;
    } cases[] = {{GpuStrokeParameters::kJoinRound, 3}, {GpuStrokeParameters::kJoinBevel, 0},
                 {GpuStrokeParameters::kJoinMiter, 0}};
    for (const auto& each : cases) {
        StrokeFixture stroke;
        GPUStrokePath path(stroke.edges, 0);
        path.addJoin(0, 0, 100, 0, 0, 0);
        GpuStrokeParameters parameters;
        parameters.width = 8;
        parameters.join = each.join;
        path.addEdge(stroke.line(0, 0, 100, 0, 0));
        path.addEdge(stroke.line(100, 0, 0, 0, 0));
        stroke.collect();
        path.buildGeometry(parameters, 1.0f, true, false, stroke.shape);
        EXPECT_EQ(path.triangles().size(), 3u * (4 + each.triangles)) << each.join;
        StrokeVertices scratch;
        path.addDeviceExtras(parameters, 1.0f, GpuFloatMatrix{}, GpuFloatMatrix{}, scratch);
        EXPECT_TRUE(scratch.indices.empty());
    }
}

TEST(GPUStrokePath, ARightAngleMiterIsOneTipWithinItsLimitAndCutBeyond) {
    const struct {
        float limit;
        size_t vertices;
        size_t triangles;
    } cases[] = {{2.0f, 3, 1}, {1.0f, 4, 2}};
    for (const auto& each : cases) {
        StrokeFixture stroke;
        GPUStrokePath path(stroke.edges, 0);
        path.addEdge(stroke.line(0, 0, 100, 0, 0));
        path.addJoin(0, 0, 100, 0, 100, 100);
        GpuStrokeParameters parameters;
        parameters.width = 8;
        parameters.join = GpuStrokeParameters::kJoinMiter;
        parameters.miterLimit = each.limit;
        StrokeVertices scratch;
        path.addDeviceExtras(parameters, 1.0f, GpuFloatMatrix{}, GpuFloatMatrix{}, scratch);
        EXPECT_EQ(scratch.count(), each.vertices) << each.limit;
        EXPECT_EQ(scratch.indices.size(), 3 * each.triangles) << each.limit;
        if (each.vertices == 3) {
            // hw·√2 from the corner, on the outer side.
            const float dx = scratch.positions[4] - 100, dy = scratch.positions[5];
            EXPECT_NEAR(std::sqrt(dx * dx + dy * dy), 4.0f * std::sqrt(2.0f), 1e-3);
            EXPECT_GT(dx, 0);
            EXPECT_LT(dy, 0);
        }
    }
}

TEST(GPUStrokePath, SquareCapsAddHalfTheWidthInDeviceUnitsUnderAnyMatrix) {
    const GpuFloatMatrix matrices[] = {{1, 0, 0, 1, 0, 0}, {3, 0, 0, 0.5f, 0, 0}, {2, 1, 0.5f, 1.5f, 0, 0}};
    for (const GpuFloatMatrix& m : matrices) {
        StrokeFixture stroke;
        GPUStrokePath path(stroke.edges, 0);
        path.addEdge(stroke.line(0, 0, 100, 0, GPUEdge::kCapAtEnd));
        GpuFloatMatrix n = m;
        n.invert();
        GpuStrokeParameters parameters;
        parameters.width = 8;
        parameters.endCap = GpuStrokeParameters::kCapSquare;
        StrokeVertices scratch;
        path.addDeviceExtras(parameters, 2.0f, m, n, scratch);
        ASSERT_EQ(scratch.count(), 4u);
        ASSERT_EQ(scratch.indices.size(), 6u);
        // The extension, in device units.
        const float ex = scratch.positions[4] - 100, ey = scratch.positions[5];
        const float dx = m.a * ex + m.c * ey, dy = m.b * ex + m.d * ey;
        EXPECT_NEAR(std::sqrt(dx * dx + dy * dy), 8.0f, 1e-3) << m.a << " " << m.b;
    }
}

TEST(GPUStrokePath, AClosedRunHasNoStartCap) {
    StrokeFixture stroke;
    GPUStrokePath path(stroke.edges, 0);
    path.addEdge(stroke.line(0, 0, 100, 0, GPUEdge::kCapAtStart));
    path.addEdge(stroke.line(100, 0, 100, 100, 0));
    path.addEdge(stroke.line(100, 100, 0, 0, GPUEdge::kCapAtEnd));
    path.closeRun();
    EXPECT_EQ(stroke.edges[0].flags & GPUEdge::kCapAtStart, 0);
    int32_t xmin, ymin, xmax, ymax;
    ASSERT_TRUE(path.bounds(xmin, ymin, xmax, ymax));
    EXPECT_EQ(xmax, 100);
    EXPECT_EQ(ymax, 100);
}

}  // namespace
