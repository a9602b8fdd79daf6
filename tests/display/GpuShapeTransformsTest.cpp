// How the display list hands shapes to the GPU render interface: which
// bounds need the wide curve-split arithmetic, and a scale-9 transform as
// the interface's grid record.
#include <gtest/gtest.h>

#include <cstdint>

#include "display/GpuShapeTransforms.h"
#include "display/geometry/Matrix.h"
#include "display/geometry/Rect.h"
#include "render/software/Scale9Transform.h"

namespace {

TEST(GpuShapeTransformsTest, BoundsPastTheSixteenBitRangeAreLarge) {
    const struct {
        SRECT bounds;
        uint8_t mode;
    } cases[] = {
        {{0, 32767, 0, 32767}, 0},          {{0, 32768, 0, 100}, 1},       {{0, 100, 0, 32768}, 1},
        {{-32767, 0, -32767, 0}, 0},        {{-32768, 0, 0, 100}, 1},      {{0, 100, -32768, 0}, 1},
        {{-40000, 40000, -40000, 40000}, 1}, {{-100, 100, -100, 100}, 0},
    };
    for (const auto& each : cases)
        EXPECT_EQ(gpuSplitModeFor(each.bounds), each.mode)
            << each.bounds.xmin << " " << each.bounds.xmax << " " << each.bounds.ymin << " " << each.bounds.ymax;
}

TEST(GpuShapeTransformsTest, TheGridRecordHoldsTheRegionsThenTheRootThenTheMatrixToTheGrid) {
    MATRIX root;
    root.setIdentity(MatrixForm::Float);
    root.tx = 7;
    Scale9Transform t;
    Scale9Transform::init(t, MatrixForm::Float, root);
    MATRIX wide;
    wide.setIdentity(MatrixForm::Float);
    wide.setA(3);
    ASSERT_TRUE(Scale9Transform::build(t, wide, {100, 300, 100, 300}, {0, 400, 0, 400}));
    t.toGridMatrix.tx = 11;
    const Scale9Grid grid = gpuScale9Grid(t);
    EXPECT_EQ(grid.inner.xmin, 100);
    EXPECT_EQ(grid.inner.ymax, 300);
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(grid.matrices[i].getA(), t.regions[i].getA()) << i;
        EXPECT_EQ(grid.matrices[i].tx, t.regions[i].tx) << i;
    }
    EXPECT_EQ(grid.matrices[9].tx, 7);
    EXPECT_EQ(grid.matrices[10].tx, 11);
    // The left column keeps its width, the middle one stretches.
    EXPECT_EQ(grid.matrices[3].getA(), 1.0);
    EXPECT_GT(grid.matrices[4].getA(), 3.0);
}

}  // namespace
