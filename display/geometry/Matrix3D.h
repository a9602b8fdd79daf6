// MATRIX3D, the 4×4 single-precision matrix of every 3D transform, and the
// free operations on it and on quaternions. Entries are stored column by
// column (M[row][col] = m[4·col + row]); points are column vectors on the
// right, so applying A and then B is B · A. Only trigonometry runs in double
// precision. Nothing here allocates or throws: operations that can fail
// answer false and leave their outputs as each one states.
#pragma once

#include <cstdint>

struct MATRIX;

// A quaternion (x, y, z, w), w the scalar part.
struct Quaternion {
    float x = 0;
    float y = 0;
    float z = 0;
    float w = 1;
};

// How MATRIX3D::set combines: replace, or append (M becomes V · M).
enum class Matrix3DMode : uint32_t { Append = 0, Replace = 1 };

struct MATRIX3D {
    float m[16];

    // ---- Construction (the small routines of the player core) ----
    // diag(value, value, value, value), all else 0.
    void setIdentity(float value = 1);
    void setFromDoubles(const double values[16]);
    // The 2D matrix's linear part and translation, m[10] as given.
    void setFrom2D(const MATRIX& matrix, float m10);

    // V given in storage order, replacing or appended.
    void set(const float values[16], Matrix3DMode mode);
    // destination = second · first (first applied first); destination may
    // be either operand.
    static void multiply(MATRIX3D& destination, const MATRIX3D& first, const MATRIX3D& second);

    // Gauss–Jordan in single precision; false and M unchanged when singular.
    bool invert();
    void transpose();
    // With a zero projective row the 3×3 rule times m[15], else the full
    // cofactor expansion.
    float determinant() const;
    // The rule of content older than the current determinant (−1 for the
    // identity).
    float legacyDeterminant() const;

    // ---- Building blocks ----
    // Axis 0, 1, 2 (x, y, z); any other axis does nothing.
    void setAxisRotation(int axis, double angle, Matrix3DMode mode);
    // M becomes M · R (R applied first).
    void prependAxisRotation(int axis, double angle);
    // The axis is used as given (callers normalise).
    void setAxisAngleRotation(double angle, float x, float y, float z, Matrix3DMode mode);
    // The quaternion as given (not normalised).
    void setQuaternionRotation(const Quaternion& q, Matrix3DMode mode);
    void setScale(float sx, float sy, float sz, Matrix3DMode mode);
    void setTranslation(float tx, float ty, float tz, Matrix3DMode mode);
    // A perspective with w' = z for the half extents and field of view
    // (radians); answers the focal length, halfWidth · cot(fov / 2).
    float setPerspective(float halfWidth, float halfHeight, double fieldOfView, Matrix3DMode mode);
    // Columns 0, 1, 2 times sx, sy, sz; with `checked`, false and no change
    // when canScale refuses.
    bool scaleColumns(float sx, float sy, float sz, bool checked);
    bool canScale(float sx, float sy, float sz) const;

    // ---- Decomposition ----
    Quaternion toQuaternion(bool normalise) const;
    // M towards b by t: rotation slerped, translation blended; scale, shear
    // and the projective row are dropped.
    void interpolate(const MATRIX3D& b, float t);
    // Translation (x, y, z, 0), rotation columns and scales; false when the
    // upper 3×3 part is singular (outputs unwritten).
    bool decompose(float translation[4], MATRIX3D& rotation, float scale[3]) const;
    bool decomposeWithShear(float translation[4], MATRIX3D& shearZ, MATRIX3D& shearXY, MATRIX3D& rotation,
                            float scale[3]) const;
    bool decomposeEuler(float translation[4], float euler[4], float scale[3]) const;
    // Euler angles (radians, x applied first) of a rotation matrix.
    void toEulerAngles(float euler[3]) const;
    // Re-aims M so that its local +z points from the target towards it;
    // false and M unchanged on failure.
    bool pointAt(const float target[4], const float up[3]);

    // ---- Points ----
    // M · (x, y, z, 1), no division.
    void transformPoint(float x, float y, float z, float out[4]) const;
    // M · (x, y, z, 1) with x' and y' divided by w' when w' ≠ 0.
    void projectPoint(float out[4], float x, float y, float z) const;
    // Points (x, y, z) read at a byte stride, each to M · (x, y, z, 1).
    void transformPoints4(const float* source, uint32_t strideBytes, uint32_t count, float (*out)[4]) const;
    // Each 4-vector v to M · v; in and out may be one array.
    void transformVectors4(float (*out)[4], const float (*in)[4], uint32_t count) const;
};

// The upper three rows of M · (x, y, z, 1) for each triple, in double from
// the float entries; in and out may be one array.
void transformPoints3(const MATRIX3D& matrix, const double* in, double* out, uint32_t count);
// out = a · bᵀ in the upper 3×3, m[15] = 1, the rest 0.
void outerProduct(MATRIX3D& out, const float a[3], const float b[3]);
// Spherical interpolation, q2 negated when the two point apart; not
// renormalised.
Quaternion quaternionSlerp(const Quaternion& q1, const Quaternion& q2, float t);
// Axis (x, y, z, 1), or (0, 0, 0, 1) when sin(angle / 2) is 0; the angle
// in radians.
void quaternionToAxisAngle(const Quaternion& q, float axis[4], double& angle);
// (x, y, z) scaled to length 1; a zero vector stays zero.
void normalize3(float v[3]);
