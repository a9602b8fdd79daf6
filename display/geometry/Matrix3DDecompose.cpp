// Quaternions, interpolation, decomposition and aiming of MATRIX3D.
#include <cmath>
#include <cstring>

#include "display/geometry/Matrix3D.h"

namespace {

float dot4(const float* a, const float* b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2] + a[3] * b[3];
}

// Length of the first three entries; 0 unless the square sum is positive.
float length3(const float* v) {
    const float sum = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
    return sum > 0 ? std::sqrt(sum) : 0.0f;
}

// A scale within 0.001 of 1 is 1.
float snapToOne(float scale) {
    return (0.001f > scale - 1 && 0.001f > 1 - scale) ? 1.0f : scale;
}

void cross3(const float* a, const float* b, float* out) {
    const float result[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    std::memcpy(out, result, sizeof result);
}

}  // namespace

Quaternion MATRIX3D::toQuaternion(bool normalise) const {
    float q[4];  // x, y, z, w
    const float trace = m[0] + m[5] + m[10];
    if (trace > 0) {
        const float r = std::sqrt(trace + 1);
        const float f = 0.5f / r;
        q[3] = r / 2;
        q[0] = f * (m[6] - m[9]);
        q[1] = f * (m[8] - m[2]);
        q[2] = f * (m[1] - m[4]);
    } else {
        static constexpr int kNext[3] = {1, 2, 0};
        int i = m[5] > m[0] ? 1 : 0;
        if (m[10] > m[5 * i])
            i = 2;
        const int j = kNext[i], k = kNext[j];
        const float r = std::sqrt(m[5 * i] - (m[5 * j] + m[5 * k]) + 1);
        const float f = r != 0 ? 0.5f / r : 0.0f;
        q[i] = r / 2;
        q[j] = f * (m[4 * j + i] + m[4 * i + j]);
        q[k] = f * (m[4 * k + i] + m[4 * i + k]);
        q[3] = f * (m[4 * j + k] - m[4 * k + j]);
    }
    if (normalise) {
        const float n = q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3];
        if (n != 0 && n != 1) {
            const float r = 1 / std::sqrt(n);
            for (float& component : q)
                component *= r;
        }
    }
    return {q[0], q[1], q[2], q[3]};
}

Quaternion quaternionSlerp(const Quaternion& q1, const Quaternion& second, float t) {
    Quaternion q2 = second;
    float cosine = q1.x * q2.x + q1.y * q2.y + q1.z * q2.z + q1.w * q2.w;
    if (cosine < 0) {
        q2 = {-q2.x, -q2.y, -q2.z, -q2.w};
        cosine = -cosine;
    }
    float k1 = 1 - t, k2 = t;
    if (1 - cosine > 0.01f) {
        const float theta = float(std::acos(double(cosine)));
        const float sine = float(std::sin(double(theta)));
        k1 = float(std::sin(double((1 - t) * theta))) / sine;
        k2 = float(std::sin(double(t * theta))) / sine;
    }
    return {k1 * q1.x + k2 * q2.x, k1 * q1.y + k2 * q2.y, k1 * q1.z + k2 * q2.z, k1 * q1.w + k2 * q2.w};
}

void MATRIX3D::interpolate(const MATRIX3D& b, float t) {
    const float tA[3] = {m[12], m[13], m[14]};
    const float tB[3] = {b.m[12], b.m[13], b.m[14]};
    const Quaternion q = quaternionSlerp(toQuaternion(true), b.toQuaternion(true), t);
    setQuaternionRotation(q, Matrix3DMode::Replace);
    m[15] = 1;
    for (int i = 0; i < 3; i++)
        m[12 + i] = t * tB[i] + (1 - t) * tA[i];
}

bool MATRIX3D::decompose(float translation[4], MATRIX3D& rotation, float scale[3]) const {
    const float det3 = m[0] * (m[5] * m[10] - m[6] * m[9]) + m[1] * (m[6] * m[8] - m[4] * m[10]) +
                       m[2] * (m[4] * m[9] - m[5] * m[8]);
    if (det3 == 0)
        return false;
    translation[0] = m[12], translation[1] = m[13], translation[2] = m[14], translation[3] = 0;

    float r0[4], r1[4], r2[4];
    const float* c0 = &m[0];
    const float* c1 = &m[4];
    const float* c2 = &m[8];
    const float sx = length3(c0);
    for (int i = 0; i < 4; i++)
        r0[i] = c0[i] / sx;

    const float h = dot4(r0, c1);
    float u[4];
    for (int i = 0; i < 4; i++)
        u[i] = c1[i] - h * r0[i];
    const float sy = length3(u);
    for (int i = 0; i < 4; i++)
        r1[i] = u[i] / sy;

    const float a = dot4(c2, r0), b = dot4(r1, c2);
    for (int i = 0; i < 4; i++)
        u[i] = c2[i] - a * r0[i] - b * r1[i];
    float sz = length3(u);
    for (int i = 0; i < 4; i++)
        r2[i] = u[i] / sz;
    sz = snapToOne(sz);

    float normal[3];
    cross3(r1, r2, normal);
    const float d = r0[0] * normal[0] + r0[1] * normal[1] + r0[2] * normal[2];
    if (d + 1 < 0.00001f && -d - 1 < 0.00001f) {
        sz = -sz;
        for (float& entry : r2)
            entry = -entry;
    }
    std::memcpy(&rotation.m[0], r0, sizeof r0);
    std::memcpy(&rotation.m[4], r1, sizeof r1);
    std::memcpy(&rotation.m[8], r2, sizeof r2);
    rotation.m[12] = rotation.m[13] = rotation.m[14] = 0;
    rotation.m[15] = 1;
    scale[0] = snapToOne(sx), scale[1] = snapToOne(sy), scale[2] = sz;
    return true;
}

bool MATRIX3D::decomposeWithShear(float translation[4], MATRIX3D& shearZ, MATRIX3D& shearXY, MATRIX3D& rotation,
                                  float scale[3]) const {
    if (!decompose(translation, rotation, scale))
        return false;
    const float* r0 = &rotation.m[0];
    const float* r1 = &rotation.m[4];
    const float* r2 = &rotation.m[8];
    const float* c1 = &m[4];
    const float* c2 = &m[8];

    const float kxy = dot4(r0, c1) / scale[1];
    outerProduct(shearXY, r0, r1);
    for (int col = 0; col < 3; col++) {
        for (int row = 0; row < 3; row++)
            shearXY.m[4 * col + row] = (row == col ? 1.0f : 0.0f) + kxy * shearXY.m[4 * col + row];
    }

    const float p = dot4(c2, r1), e = dot4(c2, r0);
    const float k = std::sqrt(p * p + e * e) / scale[2];
    shearZ.setIdentity();
    if (k != 0) {
        float v[3];
        for (int i = 0; i < 3; i++)
            v[i] = (p * r1[i] + e * r0[i]) / (scale[2] * k);
        outerProduct(shearZ, v, r2);
        for (int col = 0; col < 3; col++) {
            for (int row = 0; row < 3; row++)
                shearZ.m[4 * col + row] = (row == col ? 1.0f : 0.0f) + k * shearZ.m[4 * col + row];
        }
    }
    return true;
}

void MATRIX3D::toEulerAngles(float euler[3]) const {
    const float y = float(-std::asin(double(m[2])));
    const float c = float(std::cos(double(y)));
    euler[1] = y;
    if (std::fabs(c) >= 0) {
        euler[0] = float(std::atan2(double(m[6]), double(m[10])));
        euler[2] = float(std::atan2(double(m[1]), double(m[0])));
    } else {
        euler[0] = float(std::atan2(double(m[4]), double(m[5])));
        euler[2] = 0;
    }
}

bool MATRIX3D::decomposeEuler(float translation[4], float euler[4], float scale[3]) const {
    MATRIX3D rotation;
    if (!decompose(translation, rotation, scale))
        return false;
    rotation.toEulerAngles(euler);
    euler[3] = 0;
    return true;
}

void quaternionToAxisAngle(const Quaternion& q, float axis[4], double& angle) {
    angle = 2 * std::acos(double(q.w));
    const double s = std::sin(angle / 2);
    if (s == 0) {
        axis[0] = axis[1] = axis[2] = 0;
    } else {
        axis[0] = float(q.x / s);
        axis[1] = float(q.y / s);
        axis[2] = float(q.z / s);
    }
    axis[3] = 1;
}

bool MATRIX3D::pointAt(const float target[4], const float up[3]) {
    float translation[4], scale[3];
    MATRIX3D shearZ, shearXY, rotation;
    if (!decomposeWithShear(translation, shearZ, shearXY, rotation, scale))
        return false;
    if (target[0] == translation[0] && target[1] == translation[1] && target[2] == translation[2])
        return false;
    float d[3] = {translation[0] - target[0], translation[1] - target[1], translation[2] - target[2]};
    normalize3(d);
    float a[3];
    cross3(up, d, a);
    normalize3(a);
    if (a[0] * a[0] + a[1] * a[1] + a[2] * a[2] < 0.00001f)
        return false;
    float b[3];
    cross3(d, a, b);
    MATRIX3D aimed;
    aimed.setIdentity();
    for (int row = 0; row < 3; row++) {
        aimed.m[row] = a[row];
        aimed.m[4 + row] = b[row];
        aimed.m[8 + row] = d[row];
    }
    MATRIX3D result;
    result.setIdentity();
    result.m[12] = translation[0], result.m[13] = translation[1], result.m[14] = translation[2];
    // T · ShearZ · ShearXY · R': R' applied first.
    MATRIX3D::multiply(result, shearZ, result);
    MATRIX3D::multiply(result, shearXY, result);
    MATRIX3D::multiply(result, aimed, result);
    result.scaleColumns(scale[0], scale[1], scale[2], false);
    *this = result;
    return true;
}
