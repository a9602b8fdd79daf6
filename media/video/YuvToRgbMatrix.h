// The 3 x 3 matrix that turns a YCbCr sample of a colour space into linear
// sRGB (rows in B, G, R order, row-major), for the GPU planes of stream
// video: the colour space's weights and range, then its primaries through
// CIE XYZ into sRGB's.
#pragma once

#include <cstdint>

// Colour spaces: 0 BT.601, 1 BT.709, 2 SMPTE 240M, 3 FCC; any other value
// takes BT.601's weights and skips the primaries' conversion.
void computeYuvToRgbMatrix(int32_t colorSpace, bool fullRange, float out[9]);

// The luma offset handed with the matrix: 16 for video range, 0 for full.
inline int32_t yuvLumaOffset(bool fullRange) {
    return fullRange ? 0 : 16;
}
