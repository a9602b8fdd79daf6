// The bilinear span loops of 32-bit premultiplied bitmaps: pixels sampled
// along a straight line of 16.16 source positions, written as SpanPixels
// (wide) or as packed 32-bit pixels. Four pixels a step in vector registers;
// the first count mod 4 pixels come first, one at a time, with the same
// arithmetic.
//
// Weights, with fx and fy the 8-bit fractions of x and y and ix = 256 - fx,
// iy = 256 - fy: w00 = ix·iy >> 8 (the pixel), w10 = fx·iy >> 8 (its right
// neighbour), w01 = ix·fy >> 8 (the one below), w11 = 256 - the others; each
// channel is (Σ w · channel) >> 8, so no channel exceeds its largest input.
//
// The loops do not clamp: the caller keeps every sampled column in
// 0..lastColumn and every row in 0..lastRow.
#pragma once

#include <cstdint>

struct BilinearSpanRecord {
    int32_t stepX;  // 16.16 source step per destination pixel
    int32_t stepY;
    // 16.16 position of the first pixel; the integer part is read as an
    // unsigned 16-bit value.
    uint32_t x;
    uint32_t y;
    // The column whose right neighbour is not the next column, and the row
    // whose lower neighbour is not the next row.
    uint16_t lastColumn;
    uint16_t lastRow;
    // Pixels from lastColumn to its right neighbour (0 clamps, -(width - 1)
    // wraps), and bytes from lastRow to its lower neighbour (0 clamps,
    // -(height - 1) · rowBytes wraps).
    int32_t lastColumnStep;
    int32_t lastRowStep;
    const uint8_t* pixels;
    int32_t rowBytes;
    int32_t count;
    void* destination;
    // Written back: the position after the last pixel.
    uint32_t endX;
    uint32_t endY;
};

// Writes count SpanPixels.
void bilinearSpanWide(BilinearSpanRecord& record);
// Writes count 32-bit pixels 0xAARRGGBB.
void bilinearSpanPacked(BilinearSpanRecord& record);
