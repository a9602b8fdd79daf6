// The camera record, point projection and the clipping and bounding of a
// projected rectangle.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "display/geometry/Matrix.h"
#include "display/geometry/PerspectiveProjectionRecord.h"
#include "display/geometry/PolygonProjection.h"
#include "display/geometry/Rect.h"

namespace {

MATRIX3D translated3D(float tx, float ty, float tz) {
    MATRIX3D matrix;
    matrix.setIdentity();
    matrix.m[12] = tx, matrix.m[13] = ty, matrix.m[14] = tz;
    return matrix;
}

TEST(PolygonProjectionTest, DefaultCameraFitsA500PixelStage) {
    const PerspectiveProjectionRecord camera;
    EXPECT_EQ(camera.halfWidth, 1000);
    EXPECT_EQ(camera.halfHeight, 1000);
    EXPECT_EQ(camera.fieldOfView, 0.9599310885968813);
    EXPECT_FLOAT_EQ(camera.focalLength, 1000 / std::tan(0.9599310885968813 / 2));
    EXPECT_EQ(double(camera.focalLength / camera.scale), 480.24554443359375);
    EXPECT_FLOAT_EQ(camera.perspective.m[0], camera.focalLength);
    EXPECT_EQ(camera.perspective.m[10], 1);
    EXPECT_EQ(camera.perspective.m[11], 1);
    EXPECT_EQ(camera.perspective.m[15], 0);
    EXPECT_FALSE(camera.valid);

    MATRIX identity;
    identity.setIdentity(MatrixForm::Float);
    PerspectiveProjectionRecord wide(55, identity, 4, 11000, 8000);
    EXPECT_EQ(wide.halfWidth, 1100);
    EXPECT_EQ(wide.centerX, 275);
    // A point on the axis at the focal distance lands on the centre; one
    // unit aside, focal units aside.
    float out[4];
    wide.projection.projectPoint(out, 10, 0, wide.focalLength);
    EXPECT_FLOAT_EQ(out[0], wide.scaledCenterX + 10);
    EXPECT_FLOAT_EQ(out[1], wide.scaledCenterY);
    EXPECT_FLOAT_EQ(out[3], wide.focalLength);
}

TEST(PolygonProjectionTest, ProjectedPointsRoundThroughTheSaturatingHelper) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        MATRIX3D matrix;
        int32_t x;
        int32_t y;
    };
    MATRIX3D halving = translated3D(3, 5, 0);
    halving.m[15] = 2;
    const Case cases[] = {
        {translated3D(1.5f, 2.5f, 0), 2, 2},  // halves to even
        {halving, 2, 2},                      // (3 / 2, 5 / 2)
        {translated3D(inf, -inf, 0), INT32_MAX, INT32_MIN},
        {translated3D(nan, 1e20f, 0), 0, INT32_MAX},
    };
    for (const Case& c : cases) {
        SPOINT out;
        projectToPoint(c.matrix, {0, 0}, out, nullptr);
        EXPECT_EQ(out.x, c.x);
        EXPECT_EQ(out.y, c.y);
        int32_t out3[3];
        const float origin[3] = {0, 0, 0};
        projectToPoint3(c.matrix, origin, out3, nullptr);
        EXPECT_EQ(out3[0], c.x);
        EXPECT_EQ(out3[1], c.y);
    }
    PerspectiveProjectionRecord camera;
    MATRIX identity;
    identity.setIdentity(MatrixForm::Float);
    computePerspectiveProjection(camera, 10000, 10000, 4, identity);
    SPOINT out;
    projectToPoint(translated3D(0, 0, camera.focalLength), {20, 0}, out, &camera);
    EXPECT_EQ(out.x, 1020);
    EXPECT_EQ(out.y, 1000);
}

TEST(PolygonProjectionTest, ClipsAtThePlanesItIsGiven) {
    const ProjectedVertex triangle[3] = {{0, 0, 10, 1}, {10, 0, -10, 1}, {0, 10, 10, 1}};
    ProjectedVertex out[kProjectedPolygonMax];
    ASSERT_EQ(clipPolygonMin(0, 2, triangle, 3, out), 4u);
    EXPECT_EQ(out[1][2], 0);
    EXPECT_EQ(out[1][0], 5);
    EXPECT_EQ(clipPolygonMax(-20, 2, triangle, 3, out), 0u);
}

TEST(PolygonProjectionTest, RectanglesProjectClipAndBound) {
    MATRIX identity;
    identity.setIdentity(MatrixForm::Float);
    PerspectiveProjectionRecord camera;
    computePerspectiveProjection(camera, 10000, 10000, 4, identity);
    ProjectedVertex polygon[kProjectedPolygonMax];
    uint32_t count = 99;
    SRECT out;

    // Behind the near plane: nothing left, {0, 0, 0, 0}.
    EXPECT_TRUE(projectRectangle(translated3D(0, 0, 10), camera, {0, 400, 0, 400}, polygon, count, out));
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(out.xmin, 0);
    EXPECT_EQ(out.ymax, 0);

    // At the focal distance a rectangle keeps its size, moved to the
    // centre and snapped outward to multiples of F.
    EXPECT_TRUE(projectRectangle(translated3D(0, 0, camera.focalLength), camera, {0, 401, 0, 400}, polygon, count,
                                 out));
    EXPECT_EQ(count, 4u);
    EXPECT_EQ(out.xmin, 1000);
    EXPECT_EQ(out.xmax, 1404);
    EXPECT_EQ(out.ymin, 1000);
    EXPECT_EQ(out.ymax, 1400);
    EXPECT_FLOAT_EQ(camera.zMax, camera.focalLength);

    // Far wider than ±16382 subpixels: clipped to that square first.
    EXPECT_TRUE(projectRectangle(translated3D(-100000, -100000, camera.focalLength), camera,
                                 {0, 200000, 0, 200000}, polygon, count, out));
    EXPECT_EQ(out.xmin, -16384);
    EXPECT_EQ(out.xmax, 16384);

    EXPECT_FALSE(projectRectangle(translated3D(0, 0, camera.focalLength), camera, {0, 0, 0, 400}, polygon, count,
                                  out));
    EXPECT_TRUE(out.isEmpty());
}

}  // namespace
