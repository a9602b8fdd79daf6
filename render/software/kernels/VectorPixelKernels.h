// The row kernels of cached surfaces and filters in two forms each: a scalar
// form, which is the reference, and a vector form for x86-64 processors with
// 256-bit registers (chosen at run time through wideKernelsAvailable()).
// Both forms of a kernel give the same bytes; the dispatching entries take
// the vector form where it runs. Pixels are 32-bit premultiplied, alpha in
// the top byte.
#pragma once

#include <cstdint>

// A row of `count` pixels read from `source` and written to `destination`.
struct PixelRowJob {
    uint32_t* destination;
    const uint32_t* source;
    int32_t count;
};

// destination[i] = source[i] with its alpha set to 255.
void copyOpaqueRow(const PixelRowJob& job);
void copyOpaqueScalar(const PixelRowJob& job);
void copyOpaqueVector(const PixelRowJob& job);

// Source over destination: runs of opaque source pixels are copied, runs of
// clear ones leave the destination, other pixels blend eight at once while
// eight remain, else one: each channel becomes
// (source + ((destination · (256 − source alpha)) >> 8)) mod 256.
void blendSourceOverRow(const PixelRowJob& job);
void blendSourceOverScalar(const PixelRowJob& job);
void blendSourceOverVector(const PixelRowJob& job);

// One horizontal box-blur pass over the middle of a line, written
// transposed. Outputs i = 0 .. count − 2·radius − 1: the pixel entering is
// source[i + 2·radius], the one leaving source[i]; each channel's
// value = sum + entering · enterWeight − leaving · leaveWeight gives the
// output (value · multiplier) >> 24 (a pixel whose alpha comes out 0 is
// written 0), then sum += (entering − leaving) << shift. Output i goes to
// destination + i · destinationStride. The channel sums (blue, green, red,
// alpha) carry the state in and out.
struct BoxBlurRowJob {
    const uint32_t* source;
    uint8_t* destination;
    int32_t enterWeight;
    int32_t leaveWeight;
    int32_t destinationStride;
    int32_t count;
    int32_t radius;
    uint32_t multiplier;
    int32_t shift;
    uint32_t sums[4];
};

void boxBlurRow(BoxBlurRowJob& job);
void boxBlurRowScalar(BoxBlurRowJob& job);
void boxBlurRowVector(BoxBlurRowJob& job);
