#include "display/geometry/Transform3DRecord.h"

#include <cmath>

#include "display/geometry/PerspectiveProjectionRecord.h"

namespace {

constexpr double kRadiansToDegrees = 57.29577951308232;
constexpr double kDegreesToRadians = 0.017453292519943295;

double zeroForNaN(double value) {
    return std::isnan(value) ? 0 : value;
}

}  // namespace

Transform3DRecord::Transform3DRecord() {
    matrix.setIdentity();
    renderMatrix.setIdentity();
}

double Transform3DRecord::translation(int axis) const {
    return double(matrix.m[12 + axis] / 20.0f);
}

void Transform3DRecord::setTranslation(int axis, double pixels) {
    matrix.m[12 + axis] = float(zeroForNaN(pixels) * 20);
}

void Transform3DRecord::setEulerCache(const float rotations[3], const float scales[3]) {
    for (int i = 0; i < 3; i++) {
        m_rotation[i] = double(rotations[i]) * kRadiansToDegrees;
        m_scale[i] = scales[i];
    }
    m_eulerValid = true;
}

bool Transform3DRecord::refreshEulerCache() {
    float translationOut[4], euler[4], scales[3];
    if (!matrix.decomposeEuler(translationOut, euler, scales))
        return false;
    setEulerCache(euler, scales);
    return true;
}

double Transform3DRecord::rotation(int axis) {
    if (!m_eulerValid && !refreshEulerCache())
        return 0;
    return m_rotation[axis];
}

double Transform3DRecord::scale(int axis) {
    if (!m_eulerValid && !refreshEulerCache())
        return 1;
    return m_scale[axis];
}

void Transform3DRecord::setRotation(int axis, double degrees) {
    const float kept[3] = {matrix.m[12], matrix.m[13], matrix.m[14]};
    if (m_eulerValid || refreshEulerCache())
        m_rotation[axis] = zeroForNaN(degrees);
    rebuild(kept);
}

void Transform3DRecord::setScale(int axis, double value) {
    value = zeroForNaN(value);
    if (value > -kSmallestScale && value < kSmallestScale)
        value = kSmallestScale;
    const float kept[3] = {matrix.m[12], matrix.m[13], matrix.m[14]};
    if (m_eulerValid || refreshEulerCache())
        m_scale[axis] = value;
    rebuild(kept);
}

void Transform3DRecord::rebuild(const float translationKept[3]) {
    matrix.setIdentity();
    matrix.m[12] = translationKept[0], matrix.m[13] = translationKept[1], matrix.m[14] = translationKept[2];
    for (int axis = 2; axis >= 0; axis--)
        matrix.prependAxisRotation(axis, double(float(m_rotation[axis] * kDegreesToRadians)));
    matrix.scaleColumns(float(m_scale[0]), float(m_scale[1]), float(m_scale[2]), false);
}

bool Transform3DRecord::projectRect(PerspectiveProjectionRecord& projection, const SRECT& rect, SRECT& out,
                                    bool store) {
    ProjectedVertex local[kProjectedPolygonMax];
    uint32_t count = 0;
    const bool result = projectRectangle(renderMatrix, projection, rect, store ? m_polygon : local, count, out);
    if (store) {
        m_vertexCount = count;
        m_lastProjection = &projection;
    }
    return result;
}
