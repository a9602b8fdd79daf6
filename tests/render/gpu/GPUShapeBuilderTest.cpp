// The shape builder's runs, caps, joins and fill sides, and the morph
// recorder's replay at a ratio.
#include <gtest/gtest.h>

#include <vector>

#include "render/gpu/shape/GPUMorphShape.h"
#include "render/gpu/shape/GPUShapeBuilder.h"

namespace {

uint16_t capsOf(const GPUEdge& e) {
    return e.flags & (GPUEdge::kCapAtStart | GPUEdge::kCapAtEnd);
}

TEST(GPUShapeBuilder, OpenRunsGetCapsAndClosedRunsAClosingJoinInstead) {
    GPUShapeBuilder builder;
    builder.begin(1, 1);
    builder.setLineStyle(1);
    builder.moveTo(0, 0);
    builder.lineTo(100, 0);
    builder.lineTo(100, 0);  // to the pen: nothing
    builder.lineTo(100, 100);
    builder.moveTo(500, 0);
    builder.lineTo(600, 0);
    builder.curveTo(600, 100, 500, 0);  // control at neither end
    std::unique_ptr<GPUShape> shape = builder.end();
    const auto& edges = shape->edges();
    ASSERT_EQ(edges.size(), 5u);
    EXPECT_EQ(capsOf(edges[0]), GPUEdge::kCapAtStart);
    EXPECT_EQ(capsOf(edges[1]), GPUEdge::kCapAtEnd);
    // The closed run, its curve split at its extremum: no caps.
    for (size_t i = 2; i < 5; ++i)
        EXPECT_EQ(capsOf(edges[i]), 0) << i;
    const GPUStrokePath& stroke = *shape->strokePaths()[1];
    // One join in the open run; in the closed run one between its
    // segments and the closing one.
    EXPECT_EQ(stroke.joinCount(), 3u);
    for (const GPUEdge& e : edges)
        EXPECT_NE(e.flags & GPUEdge::kStroked, 0);
}

TEST(GPUShapeBuilder, ARunClosedByASingleCurveLeavesAnEarlierRunsCap) {
    GPUShapeBuilder builder;
    builder.begin(0, 1);
    builder.setLineStyle(1);
    builder.moveTo(0, 0);
    builder.lineTo(100, 0);
    builder.moveTo(0, 500);
    builder.curveTo(100, 600, 0, 500);
    std::unique_ptr<GPUShape> shape = builder.end();
    const auto& edges = shape->edges();
    ASSERT_GE(edges.size(), 2u);
    EXPECT_EQ(capsOf(edges[0]), GPUEdge::kCapAtStart | GPUEdge::kCapAtEnd);
    for (size_t i = 1; i < edges.size(); ++i)
        EXPECT_EQ(capsOf(edges[i]), 0) << i;
}

TEST(GPUShapeBuilder, FillSidesFillCountAndFillOnlyMode) {
    const struct {
        bool fillOnly;
        int32_t fill0;
        int32_t fill1;
        size_t filledPaths;  // with regions
        size_t strokePaths;
    } cases[] = {
        {false, 1, 1, 0, 1},  // the same fill on both sides bounds nothing
        {false, 1, 2, 2, 1},
        {true, 1, 2, 0, 0},  // both sides become fill 1; lines are ignored
        {true, 0, 2, 1, 0},
    };
    for (const auto& c : cases) {
        GPUShapeBuilder builder;
        builder.setFillOnly(c.fillOnly);
        builder.begin(2, 1);
        builder.setFill0(c.fill0, true);
        builder.setFill1(c.fill1, true);
        builder.setLineStyle(1);
        builder.moveTo(0, 0);
        builder.lineTo(100, 0);
        builder.lineTo(100, 100);
        builder.lineTo(0, 0);
        std::unique_ptr<GPUShape> shape = builder.end();
        size_t strokes = 0;
        for (const auto& path : shape->strokePaths())
            strokes += path != nullptr;
        size_t filled = 0;
        for (const auto& path : shape->fillPaths())
            filled += !path->regions().empty();
        EXPECT_EQ(filled, c.filledPaths) << c.fill0 << " " << c.fill1;
        EXPECT_EQ(strokes, c.strokePaths);
    }
    GPUShapeBuilder builder;
    builder.begin(2, 0);
    builder.setFill0(2, true);
    EXPECT_EQ(builder.fillCount(), 3);
}

TEST(GPUMorphShape, ReplaysInterpolatedAndTruncatedTowardZero) {
    GPUShapeBuilder builder;
    GPUMorphShapeBuilder recorder(builder);
    recorder.begin(1, 0);
    recorder.setFill0(300);
    recorder.moveTo({0, 0}, {0, 0});
    recorder.lineTo({0, 0}, {3, 0});
    recorder.lineTo({0, 100}, {-3, 100});
    std::unique_ptr<GPUMorphShape> morph = recorder.end();
    // The wide style opcode and its four bytes.
    EXPECT_EQ(morph->commands()[0], GPUMorphShape::kFill0Wide);
    EXPECT_EQ(morph->commands().size(), 5u + 3);
    const size_t recorded = morph->memorySize();

    GPUShape* mesh = morph->meshAt(0.5f);
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(morph->memorySize(), recorded + mesh->memorySize());
    ASSERT_EQ(mesh->fillPaths().size(), 1u);
    EXPECT_EQ(mesh->fillPaths()[0]->fillStyle(), 300);
    // (0,0)→(1,0)→(-1,100): the edges' ends, oriented left to right.
    const auto& edges = mesh->edges();
    ASSERT_EQ(edges.size(), 2u);
    EXPECT_EQ(edges[0].x1, 1);
    EXPECT_EQ(edges[1].x0, -1);
    EXPECT_EQ(edges[1].x1, 1);
    EXPECT_EQ(morph->meshAt(0.5f), mesh);
}

}  // namespace
