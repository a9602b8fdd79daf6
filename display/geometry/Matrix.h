// MATRIX, the 2D affine matrix of display objects, fills and render
// targets. Its linear part is held either as 16.16 fixed-point integers or as
// single-precision floats in the same four words; the translation is an
// integer in both forms. Content of SWF 8 or later makes float matrices, older
// content fixed ones; operations that combine two matrices bring them to a
// common form first, and the float form wins.
#pragma once

#include <cstdint>

#include "display/geometry/Point.h"
#include "display/geometry/Rect.h"

struct FloatPoint;

// The form a new matrix takes: the owner decides it from its content's SWF
// version (float for 8 and later).
enum class MatrixForm : uint32_t { Fixed = 0, Float = 1 };

struct MATRIX {
    union Element {
        int32_t fixed;  // 16.16
        float real;
    };

    // A point (x, y) maps to (a·x + c·y + tx, b·x + d·y + ty).
    Element a;
    Element b;
    Element c;
    Element d;
    int32_t tx;
    int32_t ty;
    uint32_t isFloat;  // 1: float form, 0: fixed form

    MatrixForm form() const { return isFloat ? MatrixForm::Float : MatrixForm::Fixed; }

    // Construction.
    void setIdentity(MatrixForm form);
    void setTranslation(int32_t x, int32_t y, MatrixForm form);
    // {a, 0, 0, d} from raw element values.
    void setFixedScale(int32_t scaleA, int32_t scaleD);
    void setFloatScale(float scaleA, float scaleD);
    // 16.16 degrees in, fixed form out.
    void setFixedRotation(int32_t angle);
    // Degrees as a float; converted to radians with the constant the content
    // was made with.
    void setFloatRotation(float degrees);
    // Keeps the current form; fixed elements are truncated, not rounded.
    void setValues(double va, double vb, double vc, double vd, int32_t vtx, int32_t vty);

    // Element access as doubles, in either form.
    void setA(double value);
    void setB(double value);
    void setC(double value);
    void setD(double value);
    double getA() const;
    double getB() const;
    double getC() const;
    double getD() const;

    // Form changes in place. Neither tests the current form: callers do.
    void toFloat();
    void toFixed();

    // Transformations; out may be in.
    void transformPoint(const SPOINT& in, SPOINT& out) const;
    void deltaTransformPoint(const SPOINT& in, SPOINT& out) const;
    // Float form only (not tested).
    void transformFloatPoint(const FloatPoint& in, FloatPoint& out) const;
    void transformRect(const SRECT& in, SRECT& out) const;
    void transformRectCorners(const SRECT& rect, SPOINT& p0, SPOINT& p1, SPOINT& p2) const;
    // A length (a line width) through the matrix: the length of (len, len)
    // under the linear part over √2, rounded to nearest; never rounds a
    // length of 1 or more down to 0.
    int32_t transformDistance(int32_t len) const;

    // m1 then m2. A fixed operand meeting a float one is converted to float
    // in place. out may be m1 or m2.
    static void concat(MATRIX& m1, MATRIX& m2, MATRIX& out);
    // m1 then m2 in float form, operands untouched; roundHalfUp rounds the
    // translation as floor(value + 0.5), else halves to even.
    static void concatFloat(const MATRIX& m1, const MATRIX& m2, MATRIX& out, bool roundHalfUp);
    // The vector unit's form of concat: the same float results; in fixed form
    // each element is one rounded 64-bit sum and the translation saturates.
    // Answers whether the result is float.
    static bool concatVector(MATRIX& m1, MATRIX& m2, MATRIX& out);

    // 1 on success; a singular matrix gives 0 and leaves out the identity of
    // identityForm.
    int invert(MATRIX& out, MatrixForm identityForm) const;

    // The scale-and-translate matrix that maps src onto dst.
    static void mapRectToRect(const SRECT& src, const SRECT& dst, MATRIX& out, MatrixForm form);
    // The matrix that maps the three points of src onto those of dst.
    static void mapTriangleToTriangle(const SPOINT src[3], const SPOINT dst[3], MATRIX& out);

    bool isIdentity() const;
    bool isNearIdentity() const;
    bool isPositiveScaleOnly() const;
    bool isNonAxisAligned() const;

    // The same form and element bits: the same linear part, and with it the
    // same translation.
    bool sameLinearBits(const MATRIX& other) const {
        return isFloat == other.isFloat && a.fixed == other.a.fixed && b.fixed == other.b.fixed &&
               c.fixed == other.c.fixed && d.fixed == other.d.fixed;
    }
    bool sameBits(const MATRIX& other) const { return sameLinearBits(other) && tx == other.tx && ty == other.ty; }

    static bool equalsFixed(const MATRIX& m1, const MATRIX& m2, int32_t tol);
    static bool equalsFloat(const MATRIX& m1, const MATRIX& m2, float tol);
    // tol in 16.16 units; m2 is brought to m1's form in place.
    static bool nearlyEquals(const MATRIX& m1, MATRIX& m2, int32_t tol);
    // Translation ignored; both are brought to `form` in place.
    static bool linearPartEquals(MATRIX& m1, MATRIX& m2, int32_t tol, MatrixForm form);

    // The x and y scales (16.16), the rotation (16.16 degrees) and, when
    // hasSkew is given, whether the matrix is more than scale and rotation.
    void decompose(int32_t scale[2], int32_t& rotation, bool* hasSkew) const;
};

// 1 << 16: one in 16.16.
constexpr int32_t kFixedOne = 0x10000;
