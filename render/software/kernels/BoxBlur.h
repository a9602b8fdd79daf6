// The box-blur line kernel of the blur-based filters: a box of fractional
// width (whole samples of weight e, one sample of weight m at each end)
// slid along a line with running sums, in an 8-bit form (one sample per
// byte) and a 32-bit premultiplied form (four channels per pixel). Lines
// are written transposed, so that the second direction again runs along
// memory rows.
#pragma once

#include <cstdint>

struct BoxBlurParams {
    uint32_t fullRadius;       // h + 1
    uint32_t window;           // 2 (h + 1)
    uint32_t exactShift;       // log2 of the total weight when a power of two, else 0
    uint32_t normalizer;       // 2^24 / total weight, rounded up
    uint32_t initialWeight;    // 2 e (h + 1)
    uint32_t subShift;         // log2 e
    uint32_t edgeWeight;       // m
    uint32_t edgeComplement;   // e − m
    uint32_t edgeShift;        // log2 m when a power of two, else 0
    uint32_t complementShift;  // log2 (e − m) when a power of two, else 0
    uint32_t middleCount;      // n − window
};

// False when a box of that width does not blur a line of n samples (blur
// at most 1, or not a number); the blur is cut to 254 and to half the line.
bool boxBlurParams(int32_t n, double blur, BoxBlurParams& out);

// Blurs `rows` lines of n samples, `passes` times each; line r is written
// as column r of the destination (sample k at dst + k · dstStride). Without
// a blur the lines are only transposed; with passes 0 nothing is written.
void boxBlurLines8(double blur, const uint8_t* src, int32_t srcStride, uint8_t* dst, int32_t dstStride,
                   int32_t n, int32_t rows, int32_t passes);
void boxBlurLines32(double blur, const uint8_t* src, int32_t srcStride, uint8_t* dst, int32_t dstStride,
                    int32_t n, int32_t rows, int32_t passes);
