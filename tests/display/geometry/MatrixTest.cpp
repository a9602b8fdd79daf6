#include "display/geometry/Matrix.h"

#include <gtest/gtest.h>

#include "display/geometry/FloatGeometry.h"
#include "display/geometry/VectorPaths.h"

namespace {

MATRIX fixedMatrix(int32_t a, int32_t b, int32_t c, int32_t d, int32_t tx, int32_t ty) {
    MATRIX m;
    m.a.fixed = a;
    m.b.fixed = b;
    m.c.fixed = c;
    m.d.fixed = d;
    m.tx = tx;
    m.ty = ty;
    m.isFloat = 0;
    return m;
}

MATRIX floatMatrix(float a, float b, float c, float d, int32_t tx, int32_t ty) {
    MATRIX m;
    m.a.real = a;
    m.b.real = b;
    m.c.real = c;
    m.d.real = d;
    m.tx = tx;
    m.ty = ty;
    m.isFloat = 1;
    return m;
}

// The scalar concatenation unless a test asks for the vector one.
class MatrixTest : public ::testing::Test {
protected:
    void SetUp() override { gUseVectorPaths.store(false); }
    void TearDown() override { gUseVectorPaths.store(false); }
};

TEST_F(MatrixTest, IdentityTakesTheOwnersForm) {
    MATRIX m;
    m.setIdentity(MatrixForm::Fixed);
    EXPECT_EQ(m.a.fixed, 0x10000);
    EXPECT_EQ(m.d.fixed, 0x10000);
    EXPECT_EQ(m.isFloat, 0u);
    m.setIdentity(MatrixForm::Float);
    EXPECT_EQ(m.a.fixed, 0x3F800000);  // the bits of 1.0f
    EXPECT_EQ(m.isFloat, 1u);
    EXPECT_TRUE(m.isIdentity());
    m.setTranslation(3, 4, MatrixForm::Fixed);
    EXPECT_FALSE(m.isIdentity());
    EXPECT_TRUE(m.isNearIdentity());
}

TEST_F(MatrixTest, InvertingFixedMatrices) {
    MATRIX out;
    EXPECT_EQ(fixedMatrix(0x20000, 0, 0, 0x10000, 0, 0).invert(out, MatrixForm::Fixed), 1);
    EXPECT_EQ(out.a.fixed, 0x8000);
    EXPECT_EQ(out.d.fixed, 0x10000);

    // The reciprocal of one unit saturates.
    fixedMatrix(1, 0, 0, -1, 0, 0).invert(out, MatrixForm::Fixed);
    EXPECT_EQ(out.a.fixed, 0x7FFFFFFF);
    EXPECT_EQ(out.d.fixed, int32_t(0x80000000));

    // A swap of axes is its own inverse.
    EXPECT_EQ(fixedMatrix(0, 0x10000, 0x10000, 0, 0, 0).invert(out, MatrixForm::Fixed), 1);
    EXPECT_EQ(out.a.fixed, 0);
    EXPECT_EQ(out.b.fixed, 0x10000);
    EXPECT_EQ(out.c.fixed, 0x10000);
    EXPECT_EQ(out.d.fixed, 0);

    MATRIX scaled = fixedMatrix(0x20000, 0, 0, 0x40000, 100, -60);
    scaled.invert(out, MatrixForm::Fixed);
    EXPECT_EQ(out.tx, -50);
    EXPECT_EQ(out.ty, 15);
}

TEST_F(MatrixTest, SingularMatricesGiveTheOwnersIdentity) {
    MATRIX out;
    EXPECT_EQ(fixedMatrix(0x10000, 0x10000, 0x10000, 0x10000, 5, 5).invert(out, MatrixForm::Fixed), 0);
    EXPECT_TRUE(out.isIdentity());
    EXPECT_EQ(out.isFloat, 0u);
    EXPECT_EQ(floatMatrix(0.0f, 0.0f, 0.0f, 1.0f, 5, 5).invert(out, MatrixForm::Float), 0);
    EXPECT_TRUE(out.isIdentity());
    EXPECT_EQ(out.isFloat, 1u);
    EXPECT_EQ(floatMatrix(1e-40f, 0.0f, 0.0f, 1.0f, 0, 0).invert(out, MatrixForm::Float), 0);  // denormal
}

TEST_F(MatrixTest, InvertingFloatMatrices) {
    MATRIX out;
    EXPECT_EQ(floatMatrix(2.0f, 0.0f, 0.0f, 4.0f, 10, 20).invert(out, MatrixForm::Fixed), 1);
    EXPECT_FLOAT_EQ(out.a.real, 0.5f);
    EXPECT_FLOAT_EQ(out.d.real, 0.25f);
    EXPECT_EQ(out.tx, -5);
    EXPECT_EQ(out.ty, -5);
    EXPECT_EQ(floatMatrix(0.0f, 2.0f, -1.0f, 0.0f, 4, 6).invert(out, MatrixForm::Fixed), 1);
    SPOINT p;
    out.transformPoint({2, 8}, p);  // the image of (1, 2)
    EXPECT_EQ(p.x, 1);
    EXPECT_EQ(p.y, 2);
}

TEST_F(MatrixTest, ConcatOfFixedAndFloatIsFloatAndConvertsInPlace) {
    MATRIX fixed = fixedMatrix(0x20000, 0, 0, 0x20000, 10, 0);
    MATRIX real = floatMatrix(0.5f, 0.0f, 0.0f, 0.25f, 1, 2);
    MATRIX out;
    MATRIX::concat(fixed, real, out);
    EXPECT_EQ(out.isFloat, 1u);
    EXPECT_EQ(fixed.isFloat, 1u);  // the fixed operand changed form in place
    EXPECT_FLOAT_EQ(fixed.a.real, 2.0f);
    EXPECT_FLOAT_EQ(out.a.real, 1.0f);
    EXPECT_FLOAT_EQ(out.d.real, 0.5f);
    EXPECT_EQ(out.tx, 6);
    EXPECT_EQ(out.ty, 2);
}

TEST_F(MatrixTest, ScalarFixedConcatRoundsEveryProductAlone) {
    // tx1·a2 and ty1·c2 are each 0.5 units: rounded alone they add to 2,
    // as one sum to 1.
    MATRIX m1 = fixedMatrix(0x10000, 1, 0, 0x10000, 1, 1);
    MATRIX m2 = fixedMatrix(0x8000, 0, 0x8000, 0x10000, 0, 0);
    MATRIX out;
    MATRIX::concat(m1, m2, out);
    EXPECT_EQ(out.isFloat, 0u);
    EXPECT_EQ(out.tx, 2);
    gUseVectorPaths.store(true);
    MATRIX::concat(m1, m2, out);
    EXPECT_EQ(out.tx, 1);
}

TEST_F(MatrixTest, VectorConcatSaturatesTheTranslation) {
    MATRIX m1 = fixedMatrix(0x10000, 0, 0, 0x10000, 2000000000, -2000000000);
    MATRIX m2 = fixedMatrix(0x10000, 0, 0, 0x10000, 2000000000, -2000000000);
    MATRIX out;
    EXPECT_FALSE(MATRIX::concatVector(m1, m2, out));
    EXPECT_EQ(out.tx, 2147483647);
    EXPECT_EQ(out.ty, -2147483647 - 1);
    MATRIX real = floatMatrix(1.0f, 0.0f, 0.0f, 1.0f, 0, 0);
    EXPECT_TRUE(MATRIX::concatVector(m1, real, out));
}

TEST_F(MatrixTest, ConcatFloatLeavesItsOperandsAlone) {
    MATRIX fixed = fixedMatrix(0x10000, 0, 0, 0x10000, 1, 0);
    MATRIX half = floatMatrix(0.5f, 0.0f, 0.0f, 0.5f, 0, 0);
    MATRIX out;
    MATRIX::concatFloat(fixed, half, out, false);
    EXPECT_EQ(fixed.isFloat, 0u);
    EXPECT_EQ(out.tx, 0);  // 0.5 to even
    MATRIX::concatFloat(fixed, half, out, true);
    EXPECT_EQ(out.tx, 1);
}

TEST_F(MatrixTest, RotationMapsTheRectangleThroughItsCorners) {
    SRECT out;
    MATRIX rotate = fixedMatrix(0, 0x10000, -0x10000, 0, 0, 0);
    rotate.transformRect({0, 20, 0, 40}, out);
    EXPECT_EQ(out.xmin, -40);
    EXPECT_EQ(out.xmax, 0);
    EXPECT_EQ(out.ymin, 0);
    EXPECT_EQ(out.ymax, 20);
    rotate.transformRect(SRECT::empty(), out);
    EXPECT_TRUE(out.isEmpty());
    MATRIX mirror = floatMatrix(-1.0f, 0.0f, 0.0f, 2.0f, 5, 0);
    mirror.transformRect({0, 20, 0, 40}, out);
    EXPECT_EQ(out.xmin, -15);
    EXPECT_EQ(out.xmax, 5);
    EXPECT_EQ(out.ymax, 80);
}

TEST_F(MatrixTest, TransformPointRoundsEachFixedProduct) {
    MATRIX m = fixedMatrix(0x8000, 0, 0x8000, 0x10000, 10, 0);
    SPOINT p;
    m.transformPoint({1, 1}, p);
    EXPECT_EQ(p.x, 12);  // 0.5 and 0.5, each rounded up
    MATRIX f = floatMatrix(0.5f, 0.0f, 0.5f, 1.0f, 10, 0);
    f.transformPoint({1, 1}, p);
    EXPECT_EQ(p.x, 11);
    f.deltaTransformPoint({1, 1}, p);
    EXPECT_EQ(p.x, 1);
    FloatPoint q;
    f.transformFloatPoint({1.0f, 1.0f}, q);
    EXPECT_FLOAT_EQ(q.x, 11.0f);
}

TEST_F(MatrixTest, TransformDistanceNeverLosesAPositiveLength) {
    MATRIX m;
    m.setIdentity(MatrixForm::Fixed);
    EXPECT_EQ(m.transformDistance(1), 1);
    EXPECT_EQ(m.transformDistance(0), 0);
    EXPECT_EQ(m.transformDistance(100), 100);
    m.setFixedScale(0x100, 0x100);
    EXPECT_EQ(m.transformDistance(20), 1);
}

TEST_F(MatrixTest, ElementsConvertBetweenForms) {
    MATRIX m;
    m.setIdentity(MatrixForm::Fixed);
    m.setA(1.5);
    EXPECT_EQ(m.a.fixed, 0x18000);
    m.setValues(0.99999, 0, 0, -0.99999, 3, 4);  // truncation, not rounding
    EXPECT_EQ(m.a.fixed, 65535);
    EXPECT_EQ(m.d.fixed, -65535);
    EXPECT_DOUBLE_EQ(m.getA(), 65535.0 / 65536.0);
    m.toFloat();
    EXPECT_FLOAT_EQ(m.a.real, 65535.0f / 65536.0f);
    m.toFixed();
    EXPECT_EQ(m.a.fixed, 65535);
    m.setFloatRotation(90.0f);
    EXPECT_NEAR(m.a.real, 0.0f, 1e-6);
    EXPECT_FLOAT_EQ(m.b.real, 1.0f);
    EXPECT_FLOAT_EQ(m.c.real, -1.0f);
}

TEST_F(MatrixTest, DecomposeFindsScaleRotationAndSkew) {
    MATRIX m;
    m.setFixedRotation(90 << 16);
    EXPECT_EQ(m.a.fixed, 0);
    EXPECT_EQ(m.b.fixed, 0x10000);
    EXPECT_EQ(m.c.fixed, -0x10000);
    MATRIX scale = fixedMatrix(0x20000, 0, 0, 0x10000, 0, 0);
    MATRIX combined;
    MATRIX::concat(scale, m, combined);
    int32_t scales[2];
    int32_t rotation;
    bool skew = true;
    combined.decompose(scales, rotation, &skew);
    EXPECT_EQ(scales[0], 0x20000);
    EXPECT_EQ(scales[1], 0x10000);
    EXPECT_EQ(rotation, 90 << 16);
    EXPECT_FALSE(skew);
    MATRIX sheared = floatMatrix(1.0f, 0.0f, 1.0f, 1.0f, 0, 0);
    sheared.decompose(scales, rotation, &skew);
    EXPECT_TRUE(skew);
    EXPECT_EQ(rotation, 0);
}

TEST_F(MatrixTest, MapRectToRectDividesByOneForThinSources) {
    MATRIX out;
    MATRIX::mapRectToRect({0, 1, 0, 10}, {0, 40, 0, 20}, out, MatrixForm::Fixed);
    EXPECT_EQ(out.a.fixed, 40 << 16);
    EXPECT_EQ(out.d.fixed, 2 << 16);
    MATRIX::mapRectToRect({10, 20, 10, 20}, {0, 40, 0, 20}, out, MatrixForm::Float);
    EXPECT_FLOAT_EQ(out.a.real, 4.0f);
    EXPECT_EQ(out.tx, -40);
    EXPECT_EQ(out.ty, -20);  // anchored at ymax
}

TEST_F(MatrixTest, MapTriangleToTriangle) {
    const SPOINT src[3] = {{0, 0}, {10, 0}, {0, 10}};
    const SPOINT dst[3] = {{5, 5}, {5, 25}, {-5, 5}};
    MATRIX out;
    MATRIX::mapTriangleToTriangle(src, dst, out);
    SPOINT p;
    out.transformPoint({10, 10}, p);
    EXPECT_EQ(p.x, -5);
    EXPECT_EQ(p.y, 25);
}

// Corners a scale-9 fill maps near the ends of 32 bits: their differences
// pass 2^31 and are taken without wrapping (UBSan is clean).
TEST_F(MatrixTest, MapTriangleToTriangleWithCornersAtTheEndsOf32Bits) {
    const SPOINT src[3] = {{0, 0}, {1000, 0}, {0, 1000}};
    const SPOINT dst[3] = {{-2079651937, -2079651937}, {2079452383, -2079651937}, {-2079651937, 2079452383}};
    MATRIX out;
    MATRIX::mapTriangleToTriangle(src, dst, out);
    const float scale = float((int64_t(2079452383) + 2079651937) / 1000.0);
    EXPECT_NEAR(out.a.real, scale, scale * 1e-6f);
    EXPECT_NEAR(out.d.real, scale, scale * 1e-6f);
    EXPECT_FLOAT_EQ(out.b.real, 0.0f);
    EXPECT_FLOAT_EQ(out.c.real, 0.0f);
    EXPECT_GT(out.a.real, 0.0f);  // not wrapped to the other way round
    EXPECT_NEAR(double(out.tx), -2079651937.0, 256.0);
}

TEST_F(MatrixTest, PredicatesAndComparisons) {
    EXPECT_TRUE(fixedMatrix(0x10000, 16, -16, 0x10000, 0, 0).isPositiveScaleOnly());
    EXPECT_FALSE(fixedMatrix(-0x10000, 0, 0, 0x10000, 0, 0).isPositiveScaleOnly());
    EXPECT_FALSE(fixedMatrix(0x10000, 0, 0, 0x10000, 0, 0).isNonAxisAligned());
    EXPECT_FALSE(fixedMatrix(0, 0x10000, 0x10000, 0, 0, 0).isNonAxisAligned());
    EXPECT_TRUE(fixedMatrix(0x10000, 1, 0, 0x10000, 0, 0).isNonAxisAligned());
    MATRIX fixed = fixedMatrix(0x10000, 0, 0, 0x10000, 0, 0);
    MATRIX real = floatMatrix(1.0001f, 0.0f, 0.0f, 1.0f, 1, 0);
    EXPECT_TRUE(MATRIX::nearlyEquals(real, fixed, 65536));
    EXPECT_EQ(fixed.isFloat, 1u);
    EXPECT_FALSE(MATRIX::equalsFixed(fixedMatrix(0, 0, 0, 0, 0, 0), fixedMatrix(3, 0, 0, 0, 0, 0), 2));
    MATRIX m1 = fixedMatrix(0x10000, 0, 0, 0x10000, 0, 0);
    MATRIX m2 = floatMatrix(1.5f, 0.0f, 0.0f, 1.0f, 0, 0);
    EXPECT_TRUE(MATRIX::linearPartEquals(m1, m2, 1, MatrixForm::Float));  // an unscaled tolerance
    EXPECT_FALSE(MATRIX::linearPartEquals(m1, m2, 1, MatrixForm::Fixed));
}

TEST_F(MatrixTest, FloatMatrixHelpers) {
    FloatMatrix inverse;
    EXPECT_TRUE(floatMatrixInvert({2.0f, 0.0f, 0.0f, 4.0f, 10.0f, 20.0f}, inverse));
    EXPECT_FLOAT_EQ(inverse.a, 0.5f);
    EXPECT_FLOAT_EQ(inverse.d, 0.25f);
    EXPECT_FLOAT_EQ(inverse.tx, -5.0f);
    EXPECT_FLOAT_EQ(inverse.ty, -5.0f);
    EXPECT_FALSE(floatMatrixInvert({1.0f, 1.0f, 1.0f, 1.0f, 3.0f, 3.0f}, inverse));
    EXPECT_FLOAT_EQ(inverse.a, 1.0f);
    FloatMatrix combined;
    floatMatrixConcat(combined, {0.0f, 1.0f, -1.0f, 0.0f, 1.0f, 0.0f}, {2.0f, 0.0f, 0.0f, 2.0f, 0.0f, 3.0f});
    EXPECT_FLOAT_EQ(combined.b, 2.0f);
    EXPECT_FLOAT_EQ(combined.c, -2.0f);
    EXPECT_FLOAT_EQ(combined.tx, 2.0f);
    EXPECT_FLOAT_EQ(combined.ty, 3.0f);
    FloatMatrix fromFixed;
    floatMatrixFromMatrix(fromFixed, fixedMatrix(0x8000, 0, 0, 0x20000, 7, 8));
    EXPECT_FLOAT_EQ(fromFixed.a, 0.5f);
    EXPECT_FLOAT_EQ(fromFixed.ty, 8.0f);
}

}  // namespace
