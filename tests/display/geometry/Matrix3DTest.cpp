// The single-precision 3D matrix library: inversion, determinants,
// rotations, decomposition, quaternions and aiming, each against values
// worked out by hand or by the rules' own arithmetic.
#include <gtest/gtest.h>

#include <cmath>

#include "display/geometry/Matrix3D.h"

namespace {

MATRIX3D diagonal3D(float a, float b, float c, float d = 1) {
    MATRIX3D matrix;
    matrix.setIdentity();
    matrix.m[0] = a, matrix.m[5] = b, matrix.m[10] = c, matrix.m[15] = d;
    return matrix;
}

void expectEntries(const MATRIX3D& matrix, std::initializer_list<float> expected) {
    int i = 0;
    for (float value : expected) {
        EXPECT_FLOAT_EQ(matrix.m[i], value) << "entry " << i;
        i++;
    }
}

TEST(Matrix3DTest, InvertsOrKeepsASingularMatrix) {
    MATRIX3D scaled = diagonal3D(2, 4, 8);
    scaled.m[12] = 10, scaled.m[13] = 20, scaled.m[14] = 30;
    ASSERT_TRUE(scaled.invert());
    expectEntries(scaled, {0.5f, 0, 0, 0, 0, 0.25f, 0, 0, 0, 0, 0.125f, 0, -5, -5, -3.75f, 1});

    MATRIX3D rotated;
    rotated.setAxisRotation(0, 0.7, Matrix3DMode::Replace);
    rotated.m[13] = 5;
    MATRIX3D inverse = rotated;
    ASSERT_TRUE(inverse.invert());
    MATRIX3D product;
    MATRIX3D::multiply(product, rotated, inverse);
    for (int i = 0; i < 16; i++)
        EXPECT_NEAR(product.m[i], i % 5 == 0 ? 1 : 0, 1e-6) << i;

    MATRIX3D zeroColumn = diagonal3D(1, 0, 1);
    zeroColumn.m[12] = 7;
    const MATRIX3D before = zeroColumn;
    EXPECT_FALSE(zeroColumn.invert());
    for (int i = 0; i < 16; i++)
        EXPECT_EQ(zeroColumn.m[i], before.m[i]);
}

TEST(Matrix3DTest, DeterminantRules) {
    MATRIX3D scale = diagonal3D(2, 3, 4);
    scale.m[12] = 9, scale.m[14] = -1;
    EXPECT_EQ(scale.determinant(), 24);
    EXPECT_EQ(scale.legacyDeterminant(), -24);
    EXPECT_EQ(diagonal3D(1, 1, 1).legacyDeterminant(), -1);
    MATRIX3D projective = diagonal3D(2, 3, 4, 5);
    projective.m[3] = 1;  // the full expansion: 2·3·4·5 with an entry below the diagonal
    EXPECT_EQ(projective.determinant(), 120);
}

TEST(Matrix3DTest, RotationsTurnRightHanded) {
    struct Case {
        int axis;
        float in[3];
        float out[3];
    };
    const Case cases[] = {
        {0, {0, 1, 0}, {0, 0, 1}},
        {1, {0, 0, 1}, {1, 0, 0}},
        {2, {1, 0, 0}, {0, 1, 0}},
    };
    for (const Case& c : cases) {
        MATRIX3D r;
        r.setAxisRotation(c.axis, M_PI / 2, Matrix3DMode::Replace);
        float out[4];
        r.transformPoint(c.in[0], c.in[1], c.in[2], out);
        for (int i = 0; i < 3; i++)
            EXPECT_NEAR(out[i], c.out[i], 1e-7) << "axis " << c.axis;
        MATRIX3D byAxis;
        const float axis[3] = {c.axis == 0 ? 1.0f : 0, c.axis == 1 ? 1.0f : 0, c.axis == 2 ? 1.0f : 0};
        byAxis.setAxisAngleRotation(M_PI / 2, axis[0], axis[1], axis[2], Matrix3DMode::Replace);
        for (int i = 0; i < 16; i++)
            EXPECT_NEAR(byAxis.m[i], r.m[i], 1e-7);
    }
    MATRIX3D z;
    z.setAxisRotation(2, M_PI / 2, Matrix3DMode::Replace);
    EXPECT_EQ(z.m[0], float(6.123233995736766e-17));
    EXPECT_EQ(z.m[1], 1);
    EXPECT_EQ(z.m[4], -1);
}

TEST(Matrix3DTest, DecomposesScaleRotationAndTranslation) {
    MATRIX3D m;
    m.setScale(2, 3, 4, Matrix3DMode::Replace);
    m.setAxisAngleRotation(M_PI / 2, 0, 0, 1, Matrix3DMode::Append);
    m.setTranslation(10, 20, 30, Matrix3DMode::Append);
    float translation[4], euler[4], scale[3];
    ASSERT_TRUE(m.decomposeEuler(translation, euler, scale));
    EXPECT_EQ(translation[0], 10);
    EXPECT_EQ(translation[1], 20);
    EXPECT_EQ(translation[2], 30);
    EXPECT_EQ(double(euler[2]), 1.5707963705062866);
    EXPECT_EQ(euler[0], 0);
    EXPECT_EQ(scale[0], 2);
    EXPECT_EQ(scale[1], 3);
    EXPECT_EQ(scale[2], 4);

    struct Case {
        MATRIX3D matrix;
        float scale[3];
    };
    const Case cases[] = {
        {diagonal3D(1.0005f, 2, 1), {1, 2, 1}},
        {diagonal3D(1, 1, -1), {1, 1, -1}},
    };
    for (const Case& c : cases) {
        MATRIX3D rotation;
        ASSERT_TRUE(c.matrix.decompose(translation, rotation, scale));
        for (int i = 0; i < 3; i++)
            EXPECT_EQ(scale[i], c.scale[i]);
        for (int i = 0; i < 16; i++)
            EXPECT_EQ(rotation.m[i], i % 5 == 0 ? 1 : 0) << i;
    }
    MATRIX3D rotation;
    EXPECT_FALSE(diagonal3D(1, 0, 1).decompose(translation, rotation, scale));

    MATRIX3D aboutY;
    aboutY.setAxisRotation(1, M_PI / 2, Matrix3DMode::Replace);
    aboutY.toEulerAngles(euler);
    EXPECT_NEAR(euler[0], 0, 1e-6);
    EXPECT_NEAR(euler[1], M_PI / 2, 1e-3);
    EXPECT_NEAR(euler[2], 0, 1e-6);
}

TEST(Matrix3DTest, QuaternionsAndInterpolation) {
    const Quaternion identity = diagonal3D(1, 1, 1).toQuaternion(false);
    EXPECT_EQ(identity.x, 0);
    EXPECT_EQ(identity.w, 1);
    const Quaternion half = diagonal3D(-1, -1, 1).toQuaternion(false);
    EXPECT_EQ(half.x, 0);
    EXPECT_EQ(half.y, 0);
    EXPECT_EQ(half.z, 1);
    EXPECT_EQ(half.w, 0);

    const Quaternion q = {0.5f, 0.5f, 0.5f, 0.5f};
    const Quaternion minus = {-0.5f, -0.5f, -0.5f, -0.5f};
    for (float t : {0.0f, 0.3f, 1.0f}) {
        const Quaternion s = quaternionSlerp(q, minus, t);
        EXPECT_FLOAT_EQ(s.x, 0.5f);
        EXPECT_FLOAT_EQ(s.w, 0.5f);
    }

    MATRIX3D from = diagonal3D(3, 3, 3);
    MATRIX3D to;
    to.setAxisRotation(2, M_PI / 2, Matrix3DMode::Replace);
    to.m[12] = 100;
    from.interpolate(to, 0.5f);
    EXPECT_FLOAT_EQ(from.m[12], 50);
    EXPECT_NEAR(from.m[0], std::cos(M_PI / 4), 1e-6);  // the scale is dropped
    EXPECT_NEAR(from.m[1], std::sin(M_PI / 4), 1e-6);

    float axis[4];
    double angle = 0;
    quaternionToAxisAngle(identity, axis, angle);
    EXPECT_EQ(angle, 0);
    EXPECT_EQ(axis[0], 0);
    EXPECT_EQ(axis[3], 1);
}

TEST(Matrix3DTest, PointAtAimsOrFailsUnchanged) {
    MATRIX3D m;
    m.setIdentity();
    m.m[12] = 0, m.m[13] = 0, m.m[14] = 10;
    const float target[4] = {0, 0, 0, 1};
    const float up[3] = {0, 1, 0};
    ASSERT_TRUE(m.pointAt(target, up));
    // +z points from the target to the object.
    EXPECT_FLOAT_EQ(m.m[10], 1);
    EXPECT_FLOAT_EQ(m.m[14], 10);

    struct Case {
        float target[4];
        float up[3];
    };
    const Case failures[] = {
        {{0, 0, 10, 1}, {0, 1, 0}},  // the target at the translation
        {{0, 0, 0, 1}, {0, 0, 1}},   // up along the viewing direction
    };
    for (const Case& c : failures) {
        MATRIX3D kept = m;
        EXPECT_FALSE(kept.pointAt(c.target, c.up));
        for (int i = 0; i < 16; i++)
            EXPECT_EQ(kept.m[i], m.m[i]);
    }
}

TEST(Matrix3DTest, ScaleGuardAndPerspective) {
    MATRIX3D m = diagonal3D(1, 1, 1);
    EXPECT_FALSE(m.canScale(1, 0.000001f, 1));
    EXPECT_TRUE(m.canScale(2, 2, 2));
    EXPECT_TRUE(m.canScale(0.5f, 1, 1));
    EXPECT_FALSE(diagonal3D(0, 1, 1).canScale(0.5f, 1, 1));

    MATRIX3D p;
    const float focal = p.setPerspective(1000, 500, M_PI / 2, Matrix3DMode::Replace);
    EXPECT_FLOAT_EQ(focal, 1000);
    float out[4];
    p.transformPoint(3, 4, 7, out);
    EXPECT_EQ(out[3], 7);
    EXPECT_FLOAT_EQ(p.m[5], 2);
}

}  // namespace
