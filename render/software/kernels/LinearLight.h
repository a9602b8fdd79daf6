// The two conversions between sRGB and linear light that anti-aliasing at
// 8 and 16 sub-pixels uses when it averages sub-pixels in linear light: a
// premultiplied pixel into linear light before it is summed, and the sum
// back. Arithmetic in single precision except for the powers, which are
// taken in double precision with the exponents rounded to single precision
// (2.4 and 1/2.4), and rounding to nearest with halves to even, so that
// every build paints the same bytes.
#pragma once

#include "render/software/SpanPixel.h"

// Each colour lane c of a premultiplied pixel of alpha A becomes
// A · decode(c / A); alpha stays. A pixel of alpha 0 is left as it is.
void srgbToLinear(SpanPixel& pixel);

// A sum of 2^shift linear-light pixels back to one sRGB pixel: alpha
// becomes A' = (A >> shift) (8 bits) and each colour lane c becomes
// A' · encode(c / (A' · 2^shift)) (8 bits). With A' = 0 the pixel is
// transparent black: colour sums left in the lanes would otherwise make a
// pixel brighter than its alpha allows.
void linearToSrgb(SpanPixel& pixel, int shift);
