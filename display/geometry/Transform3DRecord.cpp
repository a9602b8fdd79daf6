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

namespace {

void cross(const float* a, const float* b, float* out) {
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

float dot(const float* a, const float* b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// The texel scale of a bitmap side in software mode.
float texelScale(int32_t size) {
    return size >= 2 && size <= 32767 ? float(size - 1) * 65536.0f : 1.0f;
}

}  // namespace

void Transform3DRecord::setupMapping(const float origin[3], const float u[3], const float v[3], int32_t width,
                                     int32_t height, const float screen[4], bool gpu) {
    // a, b, c: the rows of the inverse of the matrix with columns U, V, N.
    float n[3], a[3], b[3], c[3];
    cross(u, v, n);
    cross(v, n, a);
    cross(n, u, b);
    c[0] = n[0], c[1] = n[1], c[2] = n[2];
    const float d = dot(u, a);
    if (d != 0) {
        for (int i = 0; i < 3; i++) {
            a[i] /= d;
            b[i] /= d;
            c[i] /= d;
        }
    } else {
        width = height = 1;
    }
    const float pu = gpu ? 1.0f : texelScale(width);
    const float pv = gpu ? 1.0f : texelScale(height);
    // With d = (kx·X + kx·cx, ky·Y + ky·cy, 1), a row r gives
    // r·d = r0·kx·X + r1·ky·Y + (r0·kx·cx + r1·ky·cy + r2).
    const float kx = screen[0], cx = screen[1], ky = screen[2], cy = screen[3];
    auto linear = [&](const float* r, float out[3]) {
        out[0] = r[0] * kx;
        out[1] = r[1] * ky;
        out[2] = r[0] * kx * cx + r[1] * ky * cy + r[2];
    };
    float la[3], lb[3], lc[3];
    linear(a, la);
    linear(b, lb);
    linear(c, lc);
    const float co = dot(c, origin), ao = dot(a, origin), bo = dot(b, origin);
    for (int i = 0; i < 3; i++) {
        m_mapping[0][i] = pu * (co * la[i] - ao * lc[i]);
        m_mapping[1][i] = pv * (co * lb[i] - bo * lc[i]);
        m_mapping[2][i] = lc[i];
    }
    m_mapping[0][3] = m_mapping[1][3] = m_mapping[2][3] = 0;
    m_texelLimitU = int32_t(pu - 1);
    m_texelLimitV = int32_t(pv - 1);
}
