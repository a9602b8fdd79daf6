#include "media/video/YuvToRgbMatrix.h"

namespace {

using Matrix = double[3][3];

// RGB to XYZ (D65 white) of each colour space's primaries.
constexpr Matrix kEbuTech3213 = {
    {0.4306, 0.3415, 0.1783}, {0.2220, 0.7066, 0.0713}, {0.0202, 0.1296, 0.9391}};
constexpr Matrix kBt709 = {{0.4125, 0.3576, 0.1804}, {0.2127, 0.7152, 0.0722}, {0.0193, 0.1192, 0.9503}};
constexpr Matrix kSmpte170M = {{0.3936, 0.3652, 0.1916}, {0.2124, 0.7010, 0.0865}, {0.0187, 0.1119, 0.9582}};
// XYZ to linear sRGB.
constexpr Matrix kXyzToSrgb = {
    {3.2405, -1.5371, -0.4985}, {-0.9683, 1.8760, 0.0416}, {0.0556, -0.2040, 1.0572}};

// left = left x right.
void multiply(Matrix& left, const Matrix& right) {
    Matrix result{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int n = 0; n < 3; ++n)
                result[i][j] += left[i][n] * right[n][j];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            left[i][j] = result[i][j];
}

}  // namespace

void computeYuvToRgbMatrix(int32_t colorSpace, bool fullRange, float out[9]) {
    double kr = 0.299;
    double kb = 0.114;
    if (colorSpace == 3) {
        kr = 0.3;
        kb = 0.11;
    } else if (colorSpace == 2) {
        kr = 0.212;
        kb = 0.087;
    } else if (colorSpace == 1) {
        kr = 0.2126;
        kb = 0.0722;
    }
    const double y = fullRange ? 1.0 : 1.1643835;
    const double c = fullRange ? 1.0 : 255.0 / 224.0;
    Matrix v{};
    v[0][0] = v[1][0] = v[2][0] = y;
    v[0][1] = c * (2 - 2 * kb);
    v[2][2] = c * (2 - 2 * kr);
    const double g = 1 - kr - kb;
    if (g != 0) {
        v[1][1] = -(kb * v[0][1]) / g;
        v[1][2] = -(kr * v[2][2]) / g;
    }
    if (colorSpace == 0)
        multiply(v, kEbuTech3213);
    else if (colorSpace == 1)
        multiply(v, kBt709);
    else if (colorSpace == 2 || colorSpace == 3)
        multiply(v, kSmpte170M);
    multiply(v, kXyzToSrgb);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            out[i * 3 + j] = static_cast<float>(v[i][j]);
}
