#include "display/geometry/Matrix3D.h"

#include <cmath>
#include <cstring>
#include <utility>

#include "display/geometry/Matrix.h"

namespace {

float magnitude(float value) {
    return std::fabs(value);
}

}  // namespace

void MATRIX3D::setIdentity(float value) {
    for (float& entry : m)
        entry = 0;
    m[0] = m[5] = m[10] = m[15] = value;
}

void MATRIX3D::setFromDoubles(const double values[16]) {
    for (int i = 0; i < 16; i++)
        m[i] = float(values[i]);
}

void MATRIX3D::setFrom2D(const MATRIX& matrix, float m10) {
    setIdentity();
    m[0] = float(matrix.getA());
    m[1] = float(matrix.getB());
    m[4] = float(matrix.getC());
    m[5] = float(matrix.getD());
    m[10] = m10;
    m[12] = float(matrix.tx);
    m[13] = float(matrix.ty);
}

void MATRIX3D::set(const float values[16], Matrix3DMode mode) {
    if (mode == Matrix3DMode::Replace) {
        std::memcpy(m, values, sizeof m);
        return;
    }
    MATRIX3D appended;
    std::memcpy(appended.m, values, sizeof appended.m);
    multiply(*this, *this, appended);
}

void MATRIX3D::multiply(MATRIX3D& destination, const MATRIX3D& first, const MATRIX3D& second) {
    MATRIX3D product;
    for (int col = 0; col < 4; col++) {
        for (int row = 0; row < 4; row++) {
            float sum = 0;
            for (int k = 0; k < 4; k++)
                sum += second.m[4 * k + row] * first.m[4 * col + k];
            product.m[4 * col + row] = sum;
        }
    }
    destination = product;
}

bool MATRIX3D::invert() {
    float a[4][8];
    for (int r = 0; r < 4; r++) {
        for (int c = 0; c < 4; c++) {
            a[r][c] = m[4 * c + r];
            a[r][4 + c] = r == c ? 1.0f : 0.0f;
        }
    }
    for (int k = 0; k < 3; k++) {
        for (int r = 3; r > k; r--) {
            if (magnitude(a[r][k]) > magnitude(a[r - 1][k]))
                std::swap(a[r], a[r - 1]);
        }
        const float pivot = a[k][k];
        if (pivot == 0)
            return false;
        for (int r = k + 1; r < 4; r++) {
            const float factor = a[r][k] / pivot;
            for (int c = k + 1; c < 8; c++) {
                if (c >= 4 && a[k][c] == 0)
                    continue;
                a[r][c] -= factor * a[k][c];
            }
        }
    }
    if (a[3][3] == 0)
        return false;
    const float last = a[3][3];
    for (int c = 4; c < 8; c++)
        a[3][c] /= last;
    for (int r = 2; r >= 0; r--) {
        for (int j = 3; j > r; j--) {
            const float factor = a[r][j];
            for (int c = 4; c < 8; c++)
                a[r][c] -= factor * a[j][c];
        }
        const float reciprocal = 1.0f / a[r][r];
        for (int c = 4; c < 8; c++)
            a[r][c] *= reciprocal;
    }
    for (int r = 0; r < 4; r++) {
        for (int c = 0; c < 4; c++)
            m[4 * c + r] = a[r][4 + c];
    }
    return true;
}

void MATRIX3D::transpose() {
    for (int i = 0; i < 4; i++) {
        for (int j = i + 1; j < 4; j++)
            std::swap(m[4 * i + j], m[4 * j + i]);
    }
}

float MATRIX3D::determinant() const {
    if (m[3] == 0 && m[7] == 0 && m[11] == 0) {
        return m[15] * (m[0] * (m[5] * m[10] - m[6] * m[9]) - m[4] * (m[1] * m[10] - m[2] * m[9]) +
                        m[8] * (m[1] * m[6] - m[2] * m[5]));
    }
    // Cofactor expansion along the first row, M[0][c] = m[4c].
    auto minor = [this](int skipCol) {
        int cols[3];
        for (int c = 0, n = 0; c < 4; c++) {
            if (c != skipCol)
                cols[n++] = c;
        }
        auto at = [this](int row, int col) { return m[4 * col + row]; };
        return at(1, cols[0]) * (at(2, cols[1]) * at(3, cols[2]) - at(2, cols[2]) * at(3, cols[1])) -
               at(1, cols[1]) * (at(2, cols[0]) * at(3, cols[2]) - at(2, cols[2]) * at(3, cols[0])) +
               at(1, cols[2]) * (at(2, cols[0]) * at(3, cols[1]) - at(2, cols[1]) * at(3, cols[0]));
    };
    return m[0] * minor(0) - m[4] * minor(1) + m[8] * minor(2) - m[12] * minor(3);
}

float MATRIX3D::legacyDeterminant() const {
    static constexpr int kTableA[16] = {9, 2, 1, 1, 2, 9, 0, 0, 1, 0, 9, 0, 1, 0, 0, 9};
    static constexpr int kTableB[16] = {9, 3, 3, 2, 3, 9, 3, 2, 3, 3, 9, 2, 2, 2, 1, 9};
    float sum = 0;
    float a = 1;
    for (int i = 0; i < 4; i++) {
        if (m[4 * i + 3] != 0) {
            float total = 0;
            float c = 1;
            for (int j = 0; j < 4; j++) {
                if (j == i)
                    continue;
                if (m[4 * j + 2] != 0) {
                    const int colA = kTableA[4 * i + j], colB = kTableB[4 * i + j];
                    total += c * m[4 * j + 2] * (m[4 * colA] * m[4 * colB + 1] - m[4 * colA + 1] * m[4 * colB]);
                }
                c = -c;
            }
            sum += a * m[4 * i + 3] * total;
        }
        a = -a;
    }
    return sum;
}

void MATRIX3D::setAxisRotation(int axis, double angle, Matrix3DMode mode) {
    if (axis < 0 || axis > 2)
        return;
    const float c = float(std::cos(angle)), s = float(std::sin(angle));
    MATRIX3D r;
    r.setIdentity();
    switch (axis) {
        case 0:
            r.m[5] = c, r.m[6] = s, r.m[9] = -s, r.m[10] = c;
            break;
        case 1:
            r.m[0] = c, r.m[2] = -s, r.m[8] = s, r.m[10] = c;
            break;
        default:
            r.m[0] = c, r.m[1] = s, r.m[4] = -s, r.m[5] = c;
            break;
    }
    set(r.m, mode);
}

void MATRIX3D::prependAxisRotation(int axis, double angle) {
    MATRIX3D r;
    r.setIdentity();
    r.setAxisRotation(axis, angle, Matrix3DMode::Replace);
    multiply(*this, r, *this);
}

void MATRIX3D::setAxisAngleRotation(double angle, float axisX, float axisY, float axisZ, Matrix3DMode mode) {
    const double x = axisX, y = axisY, z = axisZ;
    const double c = std::cos(angle), s = std::sin(angle), t = 1 - c;
    MATRIX3D r;
    r.setIdentity();
    r.m[0] = float(x * x + c * (1 - x * x));
    r.m[5] = float(y * y + c * (1 - y * y));
    r.m[10] = float(z * z + c * (1 - z * z));
    r.m[1] = float(t * x * y + s * z);
    r.m[2] = float(t * x * z - s * y);
    r.m[4] = float(t * x * y - s * z);
    r.m[6] = float(t * y * z + s * x);
    r.m[8] = float(t * x * z + s * y);
    r.m[9] = float(t * y * z - s * x);
    set(r.m, mode);
}

void MATRIX3D::setQuaternionRotation(const Quaternion& q, Matrix3DMode mode) {
    const float x = q.x, y = q.y, z = q.z, w = q.w;
    MATRIX3D r;
    r.setIdentity(0);
    r.m[0] = 1 - 2 * (y * y + z * z);
    r.m[1] = 2 * (x * y + z * w);
    r.m[2] = 2 * (x * z - y * w);
    r.m[4] = 2 * (x * y - z * w);
    r.m[5] = 1 - 2 * (x * x + z * z);
    r.m[6] = 2 * (y * z + x * w);
    r.m[8] = 2 * (x * z + y * w);
    r.m[9] = 2 * (y * z - x * w);
    r.m[10] = 1 - 2 * (x * x + y * y);
    r.m[15] = 1;
    set(r.m, mode);
}

void MATRIX3D::setScale(float sx, float sy, float sz, Matrix3DMode mode) {
    MATRIX3D s;
    s.setIdentity();
    s.m[0] = sx, s.m[5] = sy, s.m[10] = sz;
    set(s.m, mode);
}

void MATRIX3D::setTranslation(float tx, float ty, float tz, Matrix3DMode mode) {
    MATRIX3D t;
    t.setIdentity();
    t.m[12] = tx, t.m[13] = ty, t.m[14] = tz;
    set(t.m, mode);
}

float MATRIX3D::setPerspective(float halfWidth, float halfHeight, double fieldOfView, Matrix3DMode mode) {
    const float e = float(std::cos(fieldOfView / 2) / std::sin(fieldOfView / 2));
    MATRIX3D p;
    p.setIdentity(0);
    p.m[0] = e;
    p.m[5] = e * (halfWidth / halfHeight);
    p.m[10] = 1;
    p.m[11] = 1;
    set(p.m, mode);
    return halfWidth * e;
}

bool MATRIX3D::scaleColumns(float sx, float sy, float sz, bool checked) {
    if (checked && !canScale(sx, sy, sz))
        return false;
    const float factors[3] = {sx, sy, sz};
    for (int col = 0; col < 3; col++) {
        for (int row = 0; row < 4; row++)
            m[4 * col + row] *= factors[col];
    }
    return true;
}

bool MATRIX3D::canScale(float sx, float sy, float sz) const {
    constexpr float kSmallest = 0.00001f;
    if (magnitude(sx) < kSmallest || magnitude(sy) < kSmallest || magnitude(sz) < kSmallest)
        return false;
    if (magnitude(sx) > 1 && magnitude(sy) > 1 && magnitude(sz) > 1)
        return true;
    float translation[4], scale[3];
    MATRIX3D rotation;
    if (!decompose(translation, rotation, scale))
        return false;
    return !(magnitude(scale[0]) < kSmallest || magnitude(scale[1]) < kSmallest || magnitude(scale[2]) < kSmallest);
}

void MATRIX3D::transformPoint(float x, float y, float z, float out[4]) const {
    const float result[4] = {m[0] * x + m[4] * y + m[8] * z + m[12], m[1] * x + m[5] * y + m[9] * z + m[13],
                             m[2] * x + m[6] * y + m[10] * z + m[14], m[3] * x + m[7] * y + m[11] * z + m[15]};
    std::memcpy(out, result, sizeof result);
}

void MATRIX3D::projectPoint(float out[4], float x, float y, float z) const {
    transformPoint(x, y, z, out);
    if (out[3] != 0) {
        out[0] /= out[3];
        out[1] /= out[3];
    }
}

void MATRIX3D::transformPoints4(const float* source, uint32_t strideBytes, uint32_t count, float (*out)[4]) const {
    const auto* bytes = reinterpret_cast<const unsigned char*>(source);
    for (uint32_t i = 0; i < count; i++) {
        float point[3];
        std::memcpy(point, bytes + size_t(i) * strideBytes, sizeof point);
        transformPoint(point[0], point[1], point[2], out[i]);
    }
}

void MATRIX3D::transformVectors4(float (*out)[4], const float (*in)[4], uint32_t count) const {
    for (uint32_t i = 0; i < count; i++) {
        const float x = in[i][0], y = in[i][1], z = in[i][2], w = in[i][3];
        out[i][0] = m[0] * x + m[4] * y + m[8] * z + m[12] * w;
        out[i][1] = m[1] * x + m[5] * y + m[9] * z + m[13] * w;
        out[i][2] = m[2] * x + m[6] * y + m[10] * z + m[14] * w;
        out[i][3] = m[3] * x + m[7] * y + m[11] * z + m[15] * w;
    }
}

void transformPoints3(const MATRIX3D& matrix, const double* in, double* out, uint32_t count) {
    const float* m = matrix.m;
    for (uint32_t i = 0; i < count; i++) {
        const double x = in[3 * i], y = in[3 * i + 1], z = in[3 * i + 2];
        out[3 * i] = double(m[0]) * x + double(m[4]) * y + double(m[8]) * z + double(m[12]);
        out[3 * i + 1] = double(m[1]) * x + double(m[5]) * y + double(m[9]) * z + double(m[13]);
        out[3 * i + 2] = double(m[2]) * x + double(m[6]) * y + double(m[10]) * z + double(m[14]);
    }
}

void outerProduct(MATRIX3D& out, const float a[3], const float b[3]) {
    out.setIdentity(0);
    for (int col = 0; col < 3; col++) {
        for (int row = 0; row < 3; row++)
            out.m[4 * col + row] = b[col] * a[row];
    }
    out.m[15] = 1;
}

void normalize3(float v[3]) {
    const float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (length > 0) {
        v[0] /= length;
        v[1] /= length;
        v[2] /= length;
    }
}
