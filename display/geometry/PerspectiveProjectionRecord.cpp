#include "display/geometry/PerspectiveProjectionRecord.h"

#include <cmath>

#include "display/geometry/FixedPoint.h"
#include "display/geometry/Matrix.h"
#include "display/geometry/Point.h"

namespace {

constexpr double kDefaultFieldOfViewDegrees = 55;
constexpr int32_t kDefaultStageTwips = 10000;
constexpr int32_t kDefaultFactor = 4;

MATRIX identityFloat() {
    MATRIX identity;
    identity.setIdentity(MatrixForm::Float);
    return identity;
}

// P · M, or M without a camera.
MATRIX3D throughCamera(const MATRIX3D& matrix, const PerspectiveProjectionRecord* projection) {
    if (projection == nullptr)
        return matrix;
    MATRIX3D full;
    MATRIX3D::multiply(full, matrix, projection->projection);
    return full;
}

int32_t projectedCoordinate(float value, float w) {
    if (w != 0)
        value *= 1 / w;
    return roundToInt32(value);
}

}  // namespace

PerspectiveProjectionRecord::PerspectiveProjectionRecord()
    : PerspectiveProjectionRecord(kDefaultFieldOfViewDegrees, identityFloat(), kDefaultFactor, kDefaultStageTwips,
                                  kDefaultStageTwips) {}

PerspectiveProjectionRecord::PerspectiveProjectionRecord(const PerspectiveProjectionRecord& source)
    : projection(source.projection),
      scale(source.scale),
      halfWidth(source.halfWidth),
      halfHeight(source.halfHeight),
      centerX(source.centerX),
      centerY(source.centerY),
      scaledCenterX(source.scaledCenterX),
      scaledCenterY(source.scaledCenterY),
      fieldOfView(source.fieldOfView),
      focalLength(source.focalLength),
      perspective(source.perspective),
      zMin(source.zMin),
      zMax(source.zMax),
      valid(false) {
    const int32_t factor = int32_t(scale);
    computePerspectiveProjection(*this, int32_t(2 * halfWidth / scale) * 20, int32_t(2 * halfHeight / scale) * 20,
                                 factor, identityFloat());
    valid = false;
}

PerspectiveProjectionRecord::PerspectiveProjectionRecord(double fieldOfViewDegrees, const MATRIX& display,
                                                         int32_t factor, int32_t stageWidth, int32_t stageHeight)
    : scale(float(factor)),
      centerX(float(stageWidth) / 40),
      centerY(float(stageHeight) / 40),
      fieldOfView(fieldOfViewDegrees * M_PI / 180) {
    projection.setIdentity();
    perspective.setIdentity();
    scaledCenterX = scale * centerX;
    scaledCenterY = scale * centerY;
    computePerspectiveProjection(*this, stageWidth, stageHeight, factor, display);
    valid = false;
    zMin = zMax = 0;
}

void computePerspectiveProjection(PerspectiveProjectionRecord& record, int32_t width, int32_t height,
                                  int32_t factor, const MATRIX& display) {
    if (record.valid)
        return;
    record.halfWidth = int32_t(int64_t(factor) * width / 40);
    record.halfHeight = int32_t(int64_t(factor) * height / 40);
    const float halfWidth = float(record.halfWidth), halfHeight = float(record.halfHeight);
    record.focalLength =
        record.projection.setPerspective(halfWidth, halfHeight, record.fieldOfView, Matrix3DMode::Replace);
    record.scale = float(factor);
    record.perspective = record.projection;

    MATRIX s, a;
    s.setFloatScale(halfWidth, halfHeight);
    MATRIX d = display;
    MATRIX::concat(s, d, a);
    MATRIX3D a4;
    a4.setFrom2D(a, 1);
    const float nx = record.scaledCenterX / halfWidth, ny = record.scaledCenterY / halfHeight;
    a4.m[12] = a4.m[12] + nx * a4.m[0] + ny * a4.m[4];
    a4.m[13] = a4.m[13] + nx * a4.m[1] + ny * a4.m[5];
    a4.m[14] = a4.m[14] + nx * a4.m[2] + ny * a4.m[6];
    MATRIX3D::multiply(record.projection, record.projection, a4);
    MATRIX3D s4;
    s4.setFrom2D(s, 1);
    MATRIX3D::multiply(record.perspective, record.perspective, s4);
    record.valid = true;
}

void projectToPoint(const MATRIX3D& matrix, const SPOINT& in, SPOINT& out,
                    const PerspectiveProjectionRecord* projection) {
    const MATRIX3D f = throughCamera(matrix, projection);
    const float x = float(in.x), y = float(in.y);
    const float w = f.m[15] + x * f.m[3] + y * f.m[7];
    out.x = projectedCoordinate(f.m[12] + x * f.m[0] + y * f.m[4], w);
    out.y = projectedCoordinate(f.m[13] + x * f.m[1] + y * f.m[5], w);
}

void projectToPoint3(const MATRIX3D& matrix, const float in[3], int32_t out[3],
                     const PerspectiveProjectionRecord* projection) {
    const MATRIX3D f = throughCamera(matrix, projection);
    const float x = in[0], y = in[1], z = in[2];
    const float w = f.m[15] + x * f.m[3] + y * f.m[7] + z * f.m[11];
    out[0] = projectedCoordinate(f.m[12] + x * f.m[0] + y * f.m[4] + z * f.m[8], w);
    out[1] = projectedCoordinate(f.m[13] + x * f.m[1] + y * f.m[5] + z * f.m[9], w);
    out[2] = projectedCoordinate(f.m[14] + x * f.m[2] + y * f.m[6] + z * f.m[10], w);
}

void stagePointToPlane(const MATRIX3D& matrix, const PerspectiveProjectionRecord* projection, float x, float y,
                       float out[4]) {
    float ray[3] = {0, 0, 1};
    if (projection != nullptr) {
        ray[0] = projection->scale * x - projection->scaledCenterX;
        ray[1] = projection->scale * y - projection->scaledCenterY;
        ray[2] = projection->focalLength;
    }
    float origin[4], a[4], b[4];
    matrix.transformPoint(0, 0, 0, origin);
    matrix.transformPoint(20, 0, 0, a);
    matrix.transformPoint(0, 20, 0, b);
    for (int i = 0; i < 4; i++) {
        a[i] -= origin[i];
        b[i] -= origin[i];
    }
    float normal[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    normalize3(normal);
    normalize3(ray);
    const float along = ray[0] * normal[0] + ray[1] * normal[1] + ray[2] * normal[2];
    MATRIX3D inverse = matrix;
    if (along == 0 || !inverse.invert()) {
        out[0] = out[1] = out[2] = out[3] = NAN;
        return;
    }
    const float t = (origin[0] * normal[0] + origin[1] * normal[1] + origin[2] * normal[2]) / along;
    float local[4];
    inverse.transformPoint(t * ray[0], t * ray[1], t * ray[2], local);
    out[0] = local[0] / 20;
    out[1] = local[1] / 20;
    out[2] = local[2] / 20;
    out[3] = local[3];
}
