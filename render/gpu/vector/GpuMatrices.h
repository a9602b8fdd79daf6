// The forms in which the GPU side takes a MATRIX: 16.16 fixed point for
// the integer geometry, floats for the shaders. Both map
// x' = a·x + c·y + tx, y' = b·x + d·y + ty.
#pragma once

#include <cstdint>

struct MATRIX;

struct FixedMatrix {
    int32_t a, b, c, d;
    int32_t tx, ty;
};

struct GpuFloatMatrix {
    float a = 1, b = 0, c = 0, d = 1;
    float tx = 0, ty = 0;

    // In place; a singular matrix becomes the identity.
    void invert();
};

// Float elements are scaled by 65536 and truncated toward zero.
FixedMatrix fixedMatrixFromMATRIX(const MATRIX& matrix);
// Fixed elements are scaled by 2^-16.
GpuFloatMatrix floatMatrixFromMATRIX(const MATRIX& matrix);
