#include "render/software/Scale9Transform.h"

#include <gtest/gtest.h>

#include "display/geometry/FloatGeometry.h"

namespace {

constexpr SRECT kNineContent{0, 100, 0, 100};
constexpr SRECT kNineGrid{10, 90, 10, 90};

MATRIX nineScale(MatrixForm form, double sx, double sy) {
    MATRIX m;
    m.setIdentity(form);
    m.setA(sx);
    m.setD(sy);
    return m;
}

// A grid node's transform under an identity root.
Scale9Transform nineBuilt(MatrixForm form, const MATRIX& node, const SRECT& grid, bool* built = nullptr) {
    MATRIX root;
    root.setIdentity(form);
    Scale9Transform t;
    Scale9Transform::init(t, form, root);
    bool ok = Scale9Transform::build(t, node, grid, kNineContent);
    if (built) {
        *built = ok;
    }
    return t;
}

// Corners keep their 10 twips while the centre takes the rest; squeezed
// below the margins' width, the margins shrink in proportion.
TEST(Scale9TransformTest, ColumnsStretchTheCentreAndKeepTheCorners) {
    struct Case {
        double scale;
        int32_t columns[4];
    };
    const Case cases[] = {{2.0, {0, 10, 190, 200}}, {0.1, {0, 5, 5, 10}}, {1.0, {0, 10, 90, 100}}};
    for (MatrixForm form : {MatrixForm::Fixed, MatrixForm::Float}) {
        for (const Case& c : cases) {
            bool built = false;
            Scale9Transform t = nineBuilt(form, nineScale(form, c.scale, 1.0), kNineGrid, &built);
            ASSERT_TRUE(built);
            const int32_t sourceColumns[4] = {0, 10, 90, 100};
            for (int i = 0; i < 4; i++) {
                SPOINT mapped = Scale9Transform::mapPoint(t, {sourceColumns[i], 50});
                EXPECT_EQ(mapped.x, c.columns[i]) << "scale " << c.scale << " column " << i;
                EXPECT_EQ(mapped.y, 50);
            }
        }
    }
}

TEST(Scale9TransformTest, GridsThatCannotApplyAreRefused) {
    MATRIX plain = nineScale(MatrixForm::Float, 1.0, 1.0);
    MATRIX rotated = plain;
    rotated.setB(0.5);
    MATRIX mirrored = nineScale(MatrixForm::Float, -1.0, 1.0);
    struct Case {
        const char* name;
        MATRIX node;
        SRECT grid;
        bool accepted;
    };
    const Case cases[] = {
        {"one twip wide", plain, {10, 11, 10, 90}, true},
        {"one twip high", plain, {10, 90, 50, 51}, true},
        {"zero width", plain, {10, 10, 10, 90}, false},
        {"zero height", plain, {10, 90, 50, 50}, false},
        {"no grid", plain, SRECT::empty(), false},
        {"touching the content", plain, {0, 90, 10, 90}, false},
        {"outside the content", plain, {10, 110, 10, 90}, false},
        {"rotated node", rotated, kNineGrid, false},
        {"mirrored node", mirrored, kNineGrid, false},
    };
    for (const Case& c : cases) {
        bool built = false;
        nineBuilt(MatrixForm::Float, c.node, c.grid, &built);
        EXPECT_EQ(built, c.accepted) << c.name;
    }
    MATRIX root = plain;
    Scale9Transform t;
    Scale9Transform::init(t, MatrixForm::Float, root);
    EXPECT_FALSE(Scale9Transform::build(t, plain, kNineGrid, SRECT::empty()));
}

TEST(Scale9TransformTest, GridLinesBelongToTheOuterRegions) {
    Scale9Transform t = nineBuilt(MatrixForm::Fixed, nineScale(MatrixForm::Fixed, 2.0, 2.0), kNineGrid);
    EXPECT_EQ(Scale9Transform::regionOf(t, {10, 50}), 3);
    EXPECT_EQ(Scale9Transform::regionOf(t, {11, 50}), 4);
    EXPECT_EQ(Scale9Transform::regionOf(t, {90, 50}), 5);
    EXPECT_EQ(Scale9Transform::regionOf(t, {50, 10}), 1);
    EXPECT_EQ(Scale9Transform::regionOf(t, {50, 90}), 7);
    EXPECT_EQ(Scale9Transform::regionOf(t, {0, 100}), 6);
}

// Line widths see the drawn node's own matrix and the root, never the
// grid's stretching.
TEST(Scale9TransformTest, LineWidthsIgnoreTheStretching) {
    Scale9Transform t = nineBuilt(MatrixForm::Float, nineScale(MatrixForm::Float, 4.0, 4.0), kNineGrid);
    EXPECT_EQ(Scale9Transform::mapLineWidth(t, 40), 40);
    t.rootMatrix = nineScale(MatrixForm::Float, 0.5, 0.5);
    EXPECT_EQ(Scale9Transform::mapLineWidth(t, 40), 20);
}

TEST(Scale9TransformTest, RectanglesFramesAndInheritedPointsMapThroughTheRegions) {
    Scale9Transform t = nineBuilt(MatrixForm::Float, nineScale(MatrixForm::Float, 2.0, 1.0), kNineGrid);
    SRECT mapped = Scale9Transform::mapRect(t, {5, 95, 0, 100});
    EXPECT_EQ(mapped.xmin, 5);
    EXPECT_EQ(mapped.xmax, 195);
    EXPECT_EQ(mapped.ymin, 0);
    EXPECT_EQ(mapped.ymax, 100);
    SPOINT frame[3];
    Scale9Transform::mapFramePoints(t, {0, 50, 0, 95}, frame);
    EXPECT_EQ(frame[0].x, 0);
    EXPECT_EQ(frame[1].x, 100);  // 50 lies in the centre: 10 + 40 × 180 / 80
    EXPECT_EQ(frame[2].y, 95);
    // The centre's translation is a whole twip (−12.5 rounds to −12): the
    // float point keeps the half that the integer one rounds away.
    FloatPoint floatMapped = Scale9Transform::mapFloatPoint(t, {50.0f, 50.0f});
    EXPECT_FLOAT_EQ(floatMapped.x, 100.5f);
    EXPECT_FLOAT_EQ(floatMapped.y, 50.0f);
    // A child shape 5 twips to the right: its 85 is the grid's 90.
    t.toGridMatrix.setTranslation(5, 0, MatrixForm::Float);
    EXPECT_EQ(Scale9Transform::mapPoint(t, {85, 50}).x, 190);
}

// A fill's map: its covered rectangle goes where the grid puts the corners;
// within a corner it keeps its size, across the middle it stretches.
TEST(Scale9TransformTest, AFillsRectangleMapsThroughTheGridByItsCorners) {
    Scale9Transform t = nineBuilt(MatrixForm::Float, nineScale(MatrixForm::Float, 2.0, 1.0), kNineGrid);
    const struct {
        SRECT covered;
        double a;  // the map's horizontal scale
        int32_t tx;
    } cases[] = {{{0, 10, 0, 10}, 1.0, 0}, {{0, 100, 0, 100}, 2.0, 0}};
    for (const auto& c : cases) {
        MATRIX fill;
        ASSERT_TRUE(Scale9Transform::fillMatrix(t, c.covered, fill));
        EXPECT_NEAR(fill.getA(), c.a, 1e-6) << c.covered.xmax;
        EXPECT_NEAR(fill.getD(), 1.0, 1e-6);
        EXPECT_EQ(fill.tx, c.tx);
    }
    MATRIX untouched;
    untouched.setIdentity(MatrixForm::Float);
    EXPECT_FALSE(Scale9Transform::fillMatrix(t, {10, 10, 0, 100}, untouched)) << "no area";
    EXPECT_EQ(untouched.getA(), 1.0);
}

// A fill whose rectangle spans nearly all of 32 bits (a bitmap or gradient
// fill scaled up by content) under a grid halving it at the root: its
// corners' differences pass 2^31 and are taken without wrapping.
TEST(Scale9TransformTest, AFillRectangleNearTheEndsOf32BitsMapsWithoutWrapping) {
    MATRIX root = nineScale(MatrixForm::Float, 0.5, 0.5);
    Scale9Transform t;
    Scale9Transform::init(t, MatrixForm::Float, root);
    const SRECT covered{-2079651937, 2079452383, -2079651937, 2079452383};
    MATRIX fill;
    ASSERT_TRUE(Scale9Transform::fillMatrix(t, covered, fill));
    EXPECT_NEAR(fill.getA(), 0.5, 1e-3);
    EXPECT_NEAR(fill.getD(), 0.5, 1e-3);
}

// Content bounds and a grid from content far apart in 32 bits: margins
// past 2^31 keep the grid's lines where they are instead of wrapping.
TEST(Scale9TransformTest, MarginsPast2To31KeepTheGridLines) {
    MATRIX root;
    root.setIdentity(MatrixForm::Float);
    Scale9Transform t;
    Scale9Transform::init(t, MatrixForm::Float, root);
    const SRECT bounds{INT32_MIN + 10, INT32_MAX - 10, INT32_MIN + 10, INT32_MAX - 10};
    const SRECT grid{1 << 30, (1 << 30) + 100, -(1 << 30) - 100, -(1 << 30)};
    MATRIX node;
    node.setIdentity(MatrixForm::Float);
    ASSERT_TRUE(Scale9Transform::build(t, node, grid, bounds));
    // Within what single precision keeps of values near 2^30.
    EXPECT_NEAR(Scale9Transform::mapPoint(t, {grid.xmin, grid.ymin}).x, grid.xmin, 256);
    EXPECT_NEAR(Scale9Transform::mapPoint(t, {grid.xmin, grid.ymin}).y, grid.ymin, 256);
    EXPECT_NEAR(Scale9Transform::mapPoint(t, {grid.xmax, grid.ymax}).x, grid.xmax, 256);
}

}  // namespace
