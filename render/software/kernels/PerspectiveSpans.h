// The spans of bitmaps drawn onto triangles with perspective texture
// coordinates: every destination pixel maps through a 3 × 3 projective
// matrix and is divided by its third coordinate. Four pixels a step in
// single precision; the division is a reciprocal estimate of the vector
// unit (about 8 bits) refined by one Newton step, so that the pixels are the
// phone's.
#pragma once

#include <cstdint>

#include "render/software/SpanPixel.h"

// Destination (x, y, 1) to U, V and W, scaled so that U / W and V / W are
// 16.16 texture positions; with the limits that keep every sample inside
// the bitmap.
struct PerspectiveMapping {
    float rows[3][4];  // U, V and W rows: (x, y, 1, 0)
    // Repeating fills: width - 1 and height - 1 for sizes 2 to 8191, else
    // 0. Clamped fills: (size - 1) · 65536 - 1 for sizes 2 to 32767, else 0.
    int32_t limitU;
    int32_t limitV;
    float pixelOffsetX;  // added to each pixel's position
    float pixelOffsetY;
};

// The mapping's values at a span's first pixel and their change per pixel.
struct PerspectiveSpanState {
    float u, v, w, zero;
    float du, dv, dw, zeroStep;
    int32_t limitU, limitV;
};

// Fills a mapping for one triangle: destination positions (pixels) and
// texture coordinates (u, v in 0..1 across the bitmap, t the perspective
// weight) of its three corners. A repeating fill scales a texture
// coordinate of 1.0 to 65536, a clamped one to (size - 1) · 65536. False,
// with the mapping untouched, for a triangle of no area.
bool setupPerspectiveMapping(const float positions[3][2], const float uvt[3][3], int32_t width, int32_t height,
                             bool repeat, PerspectiveMapping& mapping);

// The state at pixel x of row y.
void perspectiveSetup(const PerspectiveMapping& mapping, float y, float x, PerspectiveSpanState& state);
// `count` samples of a 32-bit premultiplied bitmap (nearest or bilinear),
// repeated or clamped; the state moves on by count pixels.
void perspectiveSpan32(PerspectiveSpanState& state, const uint8_t* pixels, int32_t rowBytes, int32_t count,
                       SpanPixel* out, bool smooth, bool repeat);
// The same one pixel at a time, in portable code: what the vector kernel
// of clamped samples gives, bit for bit (the fallback without
// vector extensions).
void perspectiveSpan32Portable(PerspectiveSpanState& state, const uint8_t* pixels, int32_t rowBytes, int32_t count,
                               SpanPixel* out, bool smooth, bool repeat);
// The same for a 16-bit bitmap, always nearest; alpha 255.
void perspectiveSpan16(PerspectiveSpanState& state, const uint8_t* pixels, int32_t rowBytes, int32_t count,
                       SpanPixel* out, bool repeat);
