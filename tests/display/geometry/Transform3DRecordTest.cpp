// A display object's 3D record: translations in twips, rotations and
// scales read from a cache or a decomposition and written through a
// rebuild, and a stage point taken onto the object's plane.
#include <gtest/gtest.h>

#include <cmath>

#include "display/geometry/Matrix.h"
#include "display/geometry/PerspectiveProjectionRecord.h"
#include "display/geometry/Transform3DRecord.h"

namespace {

TEST(Transform3DRecordTest, PropertiesReadAndRebuildTheMatrix) {
    Transform3DRecord record;
    record.setTranslation(0, 12.5);
    record.setTranslation(2, NAN);
    EXPECT_EQ(record.matrix.m[12], 250);
    EXPECT_EQ(record.translation(0), 12.5);
    EXPECT_EQ(record.translation(2), 0);

    record.setRotation(2, 90);
    EXPECT_EQ(record.rotation(2), 90);
    EXPECT_NEAR(record.matrix.m[1], 1, 1e-7);
    EXPECT_EQ(record.matrix.m[12], 250);  // the translation survives the rebuild

    record.setScale(0, 0);
    EXPECT_EQ(record.scale(0), 1.175494351e-36);
    record.setScale(1, -1e-40);
    EXPECT_EQ(record.scale(1), 1.175494351e-36);
    record.setScale(2, 3);
    EXPECT_NEAR(record.matrix.m[10], 3, 1e-6);

    // A matrix changed from outside is decomposed on the next read.
    Transform3DRecord outside;
    outside.matrix.setAxisRotation(0, M_PI / 2, Matrix3DMode::Replace);
    outside.matrix.scaleColumns(2, 2, 2, false);
    outside.invalidateEulerCache();
    EXPECT_NEAR(outside.rotation(0), 90, 1e-4);
    EXPECT_FLOAT_EQ(float(outside.scale(1)), 2);
}

TEST(Transform3DRecordTest, ASingularMatrixKeepsItsTranslationWhenRotated) {
    Transform3DRecord record;
    record.matrix.setScale(0, 1, 1, Matrix3DMode::Replace);
    record.matrix.m[12] = 40, record.matrix.m[13] = 60;
    record.invalidateEulerCache();
    EXPECT_EQ(record.rotation(1), 0);
    EXPECT_EQ(record.scale(1), 1);
    record.setRotation(1, 45);
    // The value is dropped; the stale cache (no rotation, unit scales)
    // rebuilds around the matrix's own translation.
    EXPECT_EQ(record.matrix.m[0], 1);
    EXPECT_EQ(record.matrix.m[12], 40);
    EXPECT_EQ(record.matrix.m[13], 60);
    EXPECT_FALSE(record.eulerValid());
}

TEST(Transform3DRecordTest, StagePointsMeetTheObjectsPlane) {
    MATRIX identity;
    identity.setIdentity(MatrixForm::Float);
    PerspectiveProjectionRecord camera;
    computePerspectiveProjection(camera, 10000, 10000, 4, identity);

    // An object facing the camera at the focal distance: the point at the
    // centre plus 10 pixels lies 10 pixels along its x axis.
    MATRIX3D facing;
    facing.setIdentity();
    facing.m[14] = camera.focalLength;
    float out[4];
    stagePointToPlane(facing, &camera, 260, 250, out);
    EXPECT_NEAR(out[0], 10 * camera.scale / 20, 1e-3);
    EXPECT_NEAR(out[1], 0, 1e-4);
    EXPECT_NEAR(out[2], 0, 1e-4);

    // Seen edge on, or through a singular matrix: NaN.
    MATRIX3D edgeOn = facing;  // turned a quarter about y, exactly
    edgeOn.m[0] = 0, edgeOn.m[2] = -1, edgeOn.m[8] = 1, edgeOn.m[10] = 0;
    edgeOn.m[12] = camera.focalLength;
    edgeOn.m[14] = camera.focalLength;
    stagePointToPlane(edgeOn, nullptr, 0, 0, out);
    EXPECT_TRUE(std::isnan(out[0]));
    MATRIX3D flat = facing;
    flat.m[10] = 0;
    flat.m[5] = 0;
    stagePointToPlane(flat, &camera, 260, 250, out);
    EXPECT_TRUE(std::isnan(out[0]) && std::isnan(out[3]));
}

}  // namespace

namespace {

// u/q and v/q of the record's mapping at target position (x, y).
void mappedTexel(const Transform3DRecord& record, float x, float y, float& s, float& t) {
    const auto& m = record.mapping();
    const float q = m[2][0] * x + m[2][1] * y + m[2][2];
    s = (m[0][0] * x + m[0][1] * y + m[0][2]) / q;
    t = (m[1][0] * x + m[1][1] * y + m[1][2]) / q;
}

TEST(Transform3DRecordTest, TheMappingFindsTexelsAlongTheViewRay) {
    // A 100 × 40 bitmap facing the camera at depth 500, origin (−50, −20).
    const float origin[3] = {-50, -20, 500}, u[3] = {100, 0, 0}, v[3] = {0, 40, 0};
    const float screen[4] = {1.0f / 500, 0, 1.0f / 500, 0};  // the ray (X / f, Y / f, 1)
    struct Case {
        int32_t width;
        float pu;
        int32_t limit;
    };
    const Case cases[] = {{100, 6488064, 6488063}, {1, 1, 0}, {40000, 1, 0}};
    for (const Case& c : cases) {
        Transform3DRecord record;
        record.setupMapping(origin, u, v, c.width, 40, screen, false);
        EXPECT_EQ(record.texelLimitU(), c.limit) << c.width;
        float s = 0, t = 0;
        // The target position of O + U (the bitmap's far corner on the u
        // axis): (50, −20) at depth 500 is (50, −20) on the target.
        mappedTexel(record, 50, -20, s, t);
        EXPECT_NEAR(s / c.pu, 1, 1e-5) << c.width;
        EXPECT_NEAR(t, 0, 1e-2);
        mappedTexel(record, -50, 20, s, t);
        EXPECT_NEAR(s, 0, 1e-2);
        EXPECT_NEAR(t / (39 * 65536.0f), 1, 1e-5);
    }
    // A GPU mapping runs 0..1 across the bitmap.
    Transform3DRecord gpu;
    gpu.setupMapping(origin, u, v, 100, 40, screen, true);
    float s = 0, t = 0;
    mappedTexel(gpu, 0, 0, s, t);
    EXPECT_NEAR(s, 0.5f, 1e-6);
    EXPECT_NEAR(t, 0.5f, 1e-6);
    EXPECT_EQ(gpu.texelLimitU(), 0);
}

}  // namespace
