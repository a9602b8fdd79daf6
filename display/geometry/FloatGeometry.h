// The float rectangle, point and matrix of vector paths, cubic curves and
// triangle texturing, and their helpers. Unlike SRECT, FloatRect keeps the
// minimums first.
#pragma once

struct MATRIX;
struct SRECT;

struct FloatPoint {
    float x;
    float y;
};

struct FloatRect {
    static constexpr float kEmpty = 134217728.0f;  // 2^27

    float xmin;
    float ymin;
    float xmax;
    float ymax;

    static FloatRect empty() { return {kEmpty, kEmpty, kEmpty, kEmpty}; }
    bool isEmpty() const { return xmin == kEmpty || ymin == kEmpty || xmax == kEmpty || ymax == kEmpty; }
};

// A point maps to (a·x + c·y + tx, b·x + d·y + ty).
struct FloatMatrix {
    float a;
    float b;
    float c;
    float d;
    float tx;
    float ty;
};

// Grows rect to include point; an empty rect becomes the point.
void floatRectUnionPoint(FloatRect& rect, FloatPoint point);

// Each field rounded to nearest, ties to even.
void floatRectToSRECT(SRECT& out, const FloatRect& rect);

void floatMatrixFromMatrix(FloatMatrix& out, const MATRIX& matrix);

// The inverse; a singular matrix gives the identity and false.
bool floatMatrixInvert(const FloatMatrix& matrix, FloatMatrix& out);

// The map `first`, then `second`. out may be either operand.
void floatMatrixConcat(FloatMatrix& out, const FloatMatrix& first, const FloatMatrix& second);
