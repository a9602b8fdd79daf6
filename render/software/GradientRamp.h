// Gradient descriptions, the gradient record of a fill, and the 257-entry
// colour ramps the gradient spans index: an 8-bit premultiplied ramp shared
// between fills, and a float ramp for the high anti-aliasing factors.
#pragma once

#include <cstdint>

#include "display/geometry/Matrix.h"

class GradRampHashTable;

// At most 16 stops; ratios 0..255 ascending; colours 0xAARRGGBB (byte 0
// blue), not premultiplied.
struct GradientDescription {
    static constexpr int kMaxStops = 16;

    uint8_t count;
    uint8_t ratios[kMaxStops];
    uint32_t colours[kMaxStops];
};

// Interpolation and spread bits of a gradient's mode byte.
enum GradientMode : uint8_t {
    kInterpolationMask = 0x3,
    kInterpolationLinearRgb = 1,
    kSpreadShift = 2,
    kSpreadPad = 0,
    kSpreadReflect = 1,
    kSpreadRepeat = 2,
};

// Calls `run.template operator()<Spread>()` with the spread as a constant,
// so that a per-pixel loop settles it once a span.
template <class Run>
decltype(auto) withSpread(int spread, Run&& run) {
    switch (spread) {
        case kSpreadReflect:
            return run.template operator()<kSpreadReflect>();
        case kSpreadRepeat:
            return run.template operator()<kSpreadRepeat>();
        default:
            return run.template operator()<kSpreadPad>();
    }
}

enum GradientKind : uint32_t {
    kGradientLinear = 16,
    kGradientRadial = 18,
    kGradientFocal = 19,  // also radial gradients that reflect or repeat
};

constexpr int kRampEntries = 257;

// The gradient record of a fill.
struct RGradient {
    uint32_t kind;
    MATRIX matrix;
    MATRIX inverse;  // destination pixels (24.8) to gradient space, fixed form
    GradientDescription description;
    const uint32_t* ramp;   // shared, from the table below
    float (*floatRamp)[4];  // own: red, green, blue, alpha per entry, 0..255
    uint8_t mode;
    int16_t focal;                 // −256..255, 256 = 1.0
    GradRampHashTable* rampTable;  // where ramp came from

    int spread() const { return (mode >> kSpreadShift) & 3; }
};

// Fills a description from separate arrays: 24-bit colours and alphas in
// percent.
void gradientFromArrays(GradientDescription& description, int count, const uint8_t* ratios,
                        const uint32_t* colours, const double* alphas);

// 257 premultiplied 0xAARRGGBB entries; interpolation as in mode bits 0–1.
void buildGradientRamp(const GradientDescription& description, uint32_t* ramp, uint8_t interpolation);
// The same walk in float, premultiplied, values unrounded.
void buildGradientRampFloat(const GradientDescription& description, float (*ramp)[4], uint8_t interpolation);

// The three colour bytes of a 32-bit colour through the sRGB transfer curve.
uint32_t srgbToLinear(uint32_t colour);
uint32_t linearToSrgb(uint32_t colour);
