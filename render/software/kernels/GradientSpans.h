// The span routines of gradient fills: each writes the gradient's colours
// for pixels [x0, x1) of the current row into a SpanPixel buffer. Below an
// anti-aliasing factor of 8 they work in fixed point on the shared 8-bit
// ramp; at 8 and 16 in floating point on the fill's float ramp with an 8×8
// ordered dither. The one-pixel forms share the per-pixel arithmetic, so a
// pixel evaluated alone has the colour a span gives it at its start.
#pragma once

#include <array>
#include <cstdint>

#include "render/software/SpanPixel.h"

class RColor;
struct RGradient;

// The 8×8 Bayer matrix / 64, row-major.
extern const std::array<float, 64> gGradientDither;

void gradientSpanLinear(RColor* fill, int32_t x0, int32_t x1, SpanPixel* out);
void gradientSpanRadial(RColor* fill, int32_t x0, int32_t x1, SpanPixel* out);
void gradientSpanFocal(RColor* fill, int32_t x0, int32_t x1, SpanPixel* out);
void gradientSpanLinearFloat(RColor* fill, int32_t x0, int32_t x1, SpanPixel* out);
void gradientSpanRadialFloat(RColor* fill, int32_t x0, int32_t x1, SpanPixel* out);

// t in the spread's [0, 1]: reflect mirrors every other period, repeat
// wraps, pad clamps.
float gradientSpreadFloat(int spread, float t);

// The one-pixel forms: the ramp entry at pixel (x, y) and its colour.
int32_t gradientIndexFixed(const RColor* fill, int32_t x, int32_t y);
SpanPixel gradientPixelColourFixed(const RColor* fill, int32_t x, int32_t y);
SpanPixel gradientPixelColourFloat(const RColor* fill, int32_t x, int32_t y);
// The float colour of a radial or focal gradient's pixel (x, y) from the
// terms of its row there (FocalTerms.h): the rule every span width follows.
SpanPixel radialFloatPixel(const RGradient& g, double u, double w, int32_t x, int32_t y);
