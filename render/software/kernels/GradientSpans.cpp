#include "render/software/kernels/GradientSpans.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "display/geometry/FixedPoint.h"
#include "display/geometry/Matrix.h"
#include "display/geometry/VectorPaths.h"
#include "render/software/GradientRamp.h"
#include "render/software/RColor.h"
#include "render/software/Rasterizer.h"
#include "render/software/kernels/ArmEstimates.h"
#include "render/software/kernels/FloatRounding.h"
#include "render/software/kernels/FocalTerms.h"
#include "render/software/kernels/MapPointFixed.h"
#include "render/software/kernels/RadialFloatFour.h"
#include "render/software/kernels/RadialFloatWide.h"
#include "render/software/kernels/WideKernels.h"

namespace {

constexpr std::array<float, 64> makeGradientDither() {
    // B(2n) = [[4·B(n), 4·B(n) + 2], [4·B(n) + 3, 4·B(n) + 1]] from B(1) = [0].
    int bayer[8][8] = {{0}};
    for (int size = 1; size < 8; size *= 2) {
        for (int r = 0; r < size; r++) {
            for (int c = 0; c < size; c++) {
                int b = bayer[r][c] * 4;
                bayer[r][c] = b;
                bayer[r][c + size] = b + 2;
                bayer[r + size][c] = b + 3;
                bayer[r + size][c + size] = b + 1;
            }
        }
    }
    std::array<float, 64> dither{};
    for (int i = 0; i < 64; i++) {
        dither[i] = float(bayer[i / 8][i % 8]) / 64.0f;
    }
    return dither;
}

}  // namespace

constinit const std::array<float, 64> gGradientDither = makeGradientDither();

namespace {

const RGradient& recordOf(const RColor* fill) {
    return *fill->gradient();
}

int32_t currentRow(const RColor* fill) {
    return fill->rasterizer->row().y;
}

int32_t clampIndex(int64_t f) {
    return int32_t(std::clamp<int64_t>(f, 0, 256));
}

// The centre of pixel v in 24.8, wrapping as the 32-bit arithmetic of the
// content does: a gradient is sampled where its pixel is, so that it lands
// where its matrix puts it.
int32_t pixelCentre(int32_t v) {
    return int32_t(uint32_t(v) << 8 | 128);
}

// Half an entry of a linear ramp in gradient units (an entry is 2^15 of
// them): the fixed routines read the entry nearest a position, not the one
// below it.
constexpr int64_t kHalfLinearEntry = int64_t(1) << 14;

// How a span's first pixel is mapped into the gradient: the fixed linear
// and radial routines round each product (MATRIX::transformPoint), the
// others sum the products first (mapPointFixed).
enum class Mapping { RoundedProducts, SummedProducts };

Mapping fixedMappingOf(const RGradient& g) {
    return g.kind == kGradientFocal ? Mapping::SummedProducts : Mapping::RoundedProducts;
}

void mapStart(const RGradient& g, Mapping mapping, int32_t x, int32_t y, int64_t& gx, int64_t& gy) {
    if (mapping == Mapping::SummedProducts) {
        int32_t u, v;
        mapPointFixed(g.inverse, pixelCentre(x), pixelCentre(y), u, v);
        gx = u;
        gy = v;
        return;
    }
    SPOINT p;
    g.inverse.transformPoint({pixelCentre(x), pixelCentre(y)}, p);
    gx = p.x;
    gy = p.y;
}

int32_t isqrt(int64_t m) {
    int64_t s = int64_t(std::sqrt(double(m)));
    while (s * s > m) {
        s--;
    }
    while ((s + 1) * (s + 1) <= m) {
        s++;
    }
    return int32_t(s);
}

// The entry nearest the radius of (gx, gy), 256 from the unit circle on.
// The unit radius is 2^22 units, an entry 2^14 of them. Clamped to twice
// the circle first, so that the squares stay within 64 bits.
int32_t radialIndex(int64_t gx, int64_t gy) {
    constexpr int64_t kBound = int64_t(1) << 23;
    constexpr int64_t kHalfRadialEntry = int64_t(1) << 13;
    int64_t h = std::clamp(gx, -kBound, kBound);
    int64_t k = std::clamp(gy, -kBound, kBound);
    int64_t radius = isqrt(h * h + k * k);
    return int32_t(std::min<int64_t>((radius + kHalfRadialEntry) >> 14, 256));
}

// The entry of a reflected period's mirrored half: position 256 + i reads
// entry 256 − i, so that the ramp turns at its ends without repeating an
// entry, as the float spread mirrors.
inline int32_t mirroredIndex(int64_t f) {
    return (f & 256) ? 256 - int32_t(f & 255) : int32_t(f & 255);
}

// The spread of an integer position f.
int32_t spreadIndex(int spread, int64_t f) {
    switch (spread) {
        case kSpreadReflect:
            return mirroredIndex(f);
        case kSpreadRepeat:
            return int32_t(f & 255);
        default:
            return clampIndex(f);
    }
}

double focalRatio(int16_t focal) {
    if (focal >= -250 && focal <= 250) {
        return focal / 256.0;
    }
    return focal < 0 ? -0.9765625 : 0.9765625;
}

FocalRow focalRow(const RGradient& g, int16_t focal, int64_t gx, int64_t gy) {
    double r = focalRatio(focal);
    double x = double(gx) * 0x1p-22;
    double y = double(gy) * 0x1p-22;
    double dx = double(g.inverse.a.fixed) * 0x1p-30;
    double dy = double(g.inverse.b.fixed) * 0x1p-30;
    double offset = x - r;
    double t = 1.0 / (1.0 - r * r);
    FocalRow row;
    row.u = t * r * offset;
    row.du = t * r * dx;
    row.w = t * (offset * offset + y * y) + row.u * row.u;
    double square = t * (dx * dx + dy * dy) + row.du * row.du;  // w's coefficient of k²
    row.dw = 2.0 * (t * (offset * dx + y * dy) + row.u * row.du) + square;
    row.ddw = 2.0 * square;
    return row;
}

// The vector unit's path: the square root of w as the reciprocal estimate
// of its reciprocal-square-root estimate, 8 bits each.
bool usesEstimates(const RGradient& g) {
    return gUseVectorPaths.load(std::memory_order_relaxed) && g.focal >= -127 && g.focal <= 127;
}

int32_t focalIndexEstimated(int spread, float u, float w) {
    float s = armReciprocalEstimate(armReciprocalSqrtEstimate(std::max(w, 0.00001f)));
    // Truncated, so half an entry on: the nearest entry, as the exact path's
    // rounding reads.
    float p = (u + s) * 256.0f + 0.5f;
    switch (spread) {
        case kSpreadReflect:
            return mirroredIndex(truncateToUint32(p));
        case kSpreadRepeat:
            return int32_t(truncateToUint32(p) & 255);
        default:
            return clampIndex(truncateToInt32(p));
    }
}

int32_t focalIndexExact(int spread, double u, double s) {
    return spreadIndex(spread, roundToInt32((u + s) * 256.0));
}

// The spread of a float ramp position; inline in the per-pixel loops.
inline float spreadFloat(int spread, float t) {
    switch (spread) {
        case kSpreadReflect: {
            t = std::fabs(t);
            float fraction = t - floorFloat(t);
            int64_t whole = t < 9.2e18f ? int64_t(t) : 0;
            return (whole & 1) ? 1.0f - fraction : fraction;
        }
        case kSpreadRepeat:
            return t - floorFloat(t);
        default:
            if (t > 1.0f) {
                return 1.0f;
            }
            if (t < 0.0f) {
                return 0.0f;
            }
            return t;
    }
}

// Four float lanes at once, in the compiler's generic vector form.
using Float4 = float __attribute__((vector_size(16)));
using Int4 = int32_t __attribute__((vector_size(16)));
using Short4 = uint16_t __attribute__((vector_size(8)));

inline SpanPixel floatRampPixel(const RGradient& g, float t, int32_t x, int32_t y) {
    float p = t * 256.0f;
    float floorP = floorFloat(p);
    // Clamped before the conversion, as the phone's conversion saturates: a
    // NaN position (a degenerate gradient matrix) reads entry 0.
    int32_t entry = floorP >= 0.0f ? int32_t(std::min(floorP, 256.0f)) : 0;
    float fraction = p - floorP;
    float dither = gGradientDither[size_t((y & 7) * 8 + (x & 7))];
    Float4 e0, e1;
    std::memcpy(&e0, g.floatRamp[entry], sizeof e0);
    std::memcpy(&e1, g.floatRamp[std::min(entry + 1, 256)], sizeof e1);
    Float4 value = entry == 256 ? e0 : e0 + fraction * (e1 - e0);
    // Ramp entries lie in 0..255 and the dither below 1, so the sum is
    // floored exactly through a truncation (NaN becomes 0 below, as the
    // scalar conversion makes it).
    Float4 sum = value + dither;
    Float4 truncated = __builtin_convertvector(__builtin_convertvector(sum, Int4), Float4);
    Float4 floored = truncated > sum ? truncated - 1.0f : truncated;
    Float4 clamped = floored < 0.0f ? Float4{} : floored > 255.0f ? Float4{} + 255.0f : floored;
    Int4 channels = __builtin_convertvector(clamped, Int4);
    // Float ramp entries are red, green, blue, alpha; lanes blue, green,
    // red, alpha.
    Short4 lanes = __builtin_convertvector(__builtin_shufflevector(channels, channels, 2, 1, 0, 3), Short4);
    SpanPixel pixel;
    std::memcpy(pixel.lane, &lanes, sizeof pixel.lane);
    return pixel;
}

bool missing(const RGradient& g, bool floatRamp) {
    return floatRamp ? g.floatRamp == nullptr : g.ramp == nullptr;
}

// A span without its ramp is left transparent rather than unwritten.
bool writesNothing(const RColor* fill, int32_t x0, int32_t x1, SpanPixel* out, bool floatRamp) {
    if (x1 <= x0) {
        return true;
    }
    if (missing(recordOf(fill), floatRamp)) {
        std::fill(out, out + (x1 - x0), SpanPixel{{0, 0, 0, 0}});
        return true;
    }
    return false;
}

// Where a span starts: its record, row and first gradient position. False
// when the span writes nothing more.
struct SpanStart {
    const RGradient* g;
    int32_t y;
    int64_t gx, gy;
};

bool beginSpan(const RColor* fill, int32_t x0, int32_t x1, SpanPixel* out, bool floatRamp, Mapping mapping,
               SpanStart& start) {
    if (writesNothing(fill, x0, x1, out, floatRamp)) {
        return false;
    }
    start.g = &recordOf(fill);
    start.y = currentRow(fill);
    mapStart(*start.g, mapping, x0, start.y, start.gx, start.gy);
    return true;
}

}  // namespace

float gradientSpreadFloat(int spread, float t) {
    return spreadFloat(spread, t);
}

void gradientSpanLinear(RColor* fill, int32_t x0, int32_t x1, SpanPixel* out) {
    SpanStart start;
    if (!beginSpan(fill, x0, x1, out, false, Mapping::RoundedProducts, start)) {
        return;
    }
    const RGradient& g = *start.g;
    int64_t gx = start.gx + kHalfLinearEntry;
    int64_t step = g.inverse.a.fixed >> 8;
    int32_t n = x1 - x0;
    int spread = g.spread();
    int64_t f = (gx >> 15) + 128;
    if (step == 0) {
        std::fill(out, out + n, SpanPixel::fromArgb(g.ramp[spreadIndex(spread, f)]));
        return;
    }
    for (int32_t i = 0; i < n; i++) {
        int32_t index;
        if (spread == kSpreadReflect) {
            index = mirroredIndex(f);
            gx = (gx + step) & 0xFFFFFF;  // one period of the reflection
            f = ((gx >> 15) + 128) & 511;
        } else if (spread == kSpreadRepeat) {
            index = int32_t(f & 255);
            gx = int32_t(uint32_t(gx + step) << 9) >> 9;  // one period of the repetition
            f = (gx >> 15) + 128;
        } else {
            index = clampIndex(f);
            gx += step;
            f = (gx >> 15) + 128;
        }
        out[i] = SpanPixel::fromArgb(g.ramp[index]);
    }
}

void gradientSpanRadial(RColor* fill, int32_t x0, int32_t x1, SpanPixel* out) {
    SpanStart start;
    if (!beginSpan(fill, x0, x1, out, false, Mapping::RoundedProducts, start)) {
        return;
    }
    const RGradient& g = *start.g;
    int64_t gx = start.gx, gy = start.gy;
    int64_t stepX = g.inverse.a.fixed >> 8;
    int64_t stepY = g.inverse.b.fixed >> 8;
    for (int32_t i = 0, n = x1 - x0; i < n; i++) {
        out[i] = SpanPixel::fromArgb(g.ramp[radialIndex(gx, gy)]);
        gx += stepX;
        gy += stepY;
    }
}

void gradientSpanFocal(RColor* fill, int32_t x0, int32_t x1, SpanPixel* out) {
    SpanStart start;
    if (!beginSpan(fill, x0, x1, out, false, Mapping::SummedProducts, start)) {
        return;
    }
    const RGradient& g = *start.g;
    int64_t gx = start.gx, gy = start.gy;
    FocalRow row = focalRow(g, g.focal, gx, gy);
    int spread = g.spread();
    int32_t n = x1 - x0;
    if (usesEstimates(g)) {
        // Rounded to single precision once, then stepped in it.
        FocalTerms<float> single{float(row.u), float(row.du), float(row.w), float(row.dw), float(row.ddw)};
        for (int32_t i = 0; i < n; i++) {
            out[i] = SpanPixel::fromArgb(g.ramp[focalIndexEstimated(spread, single.u, single.w)]);
            single.advance();
        }
        return;
    }
    // An exact root at the first pixel and wherever the count of pixels
    // still to write has bit 4 set; two Newton steps from the previous root
    // elsewhere.
    double s = 0.0;
    for (int32_t i = 0; i < n; i++) {
        int32_t remaining = n - i;
        if (i == 0 || (remaining & 16) || !(s > 0.0)) {
            s = std::sqrt(row.w);
        } else {
            s = (s + row.w / s) * 0.5;
            s = (s + row.w / s) * 0.5;
        }
        out[i] = SpanPixel::fromArgb(g.ramp[focalIndexExact(spread, row.u, s)]);
        row.advance();
    }
}

void gradientSpanLinearFloat(RColor* fill, int32_t x0, int32_t x1, SpanPixel* out) {
    SpanStart start;
    if (!beginSpan(fill, x0, x1, out, true, Mapping::SummedProducts, start)) {
        return;
    }
    const RGradient& g = *start.g;
    int64_t gx = start.gx;
    int32_t y = start.y;
    int64_t step = g.inverse.a.fixed >> 8;
    int spread = g.spread();
    for (int32_t x = x0; x < x1; x++) {
        float t = float(gx) * 0x1p-23f + 0.5f;
        out[x - x0] = floatRampPixel(g, spreadFloat(spread, t), x, y);
        gx += step;
    }
}

namespace {

// The colour at pixel (x, y) from its row's terms there.
inline SpanPixel radialFloatColour(const RGradient& g, int spread, double u, double w, int32_t x, int32_t y) {
    return floatRampPixel(g, spreadFloat(spread, float(u + std::sqrt(w))), x, y);
}

// Eight pixels a step where the processor can, then four, then one: one
// loop per spread for those, so that the spread is settled once a span.
template <int Spread>
void radialFloatSpan(const RGradient& g, FocalRow row, int32_t x0, int32_t x1, int32_t y, SpanPixel* out) {
    int32_t x = x0;
    if (wideKernelsAvailable()) {
        x += wideRadialFloatRun(g, row, x, x1 - x, y, out);
    }
    x += radialFloatRunFour(g, row, x, x1 - x, y, out + (x - x0));
    for (; x < x1; x++) {
        out[x - x0] = radialFloatColour(g, Spread, row.u, row.w, x, y);
        row.advance();
    }
}

}  // namespace

void gradientSpanRadialFloat(RColor* fill, int32_t x0, int32_t x1, SpanPixel* out) {
    SpanStart start;
    if (!beginSpan(fill, x0, x1, out, true, Mapping::SummedProducts, start)) {
        return;
    }
    const RGradient& g = *start.g;
    FocalRow row = focalRow(g, g.kind == kGradientFocal ? g.focal : 0, start.gx, start.gy);
    withSpread(g.spread(), [&]<int Spread>() { radialFloatSpan<Spread>(g, row, x0, x1, start.y, out); });
}

SpanPixel radialFloatPixel(const RGradient& g, double u, double w, int32_t x, int32_t y) {
    return radialFloatColour(g, g.spread(), u, w, x, y);
}

int32_t gradientIndexFixed(const RColor* fill, int32_t x, int32_t y) {
    const RGradient& g = recordOf(fill);
    int64_t gx, gy;
    mapStart(g, fixedMappingOf(g), x, y, gx, gy);
    int spread = g.spread();
    int32_t index;
    if (g.kind == kGradientLinear) {
        index = spreadIndex(spread, ((gx + kHalfLinearEntry) >> 15) + 128);
    } else if (g.kind == kGradientRadial) {
        index = spreadIndex(spread, radialIndex(gx, gy));
    } else {
        FocalRow row = focalRow(g, g.focal, gx, gy);
        index = usesEstimates(g) ? focalIndexEstimated(spread, float(row.u), float(row.w))
                                 : focalIndexExact(spread, row.u, std::sqrt(row.w));
    }
    return index;
}

SpanPixel gradientPixelColourFixed(const RColor* fill, int32_t x, int32_t y) {
    return SpanPixel::fromArgb(recordOf(fill).ramp[gradientIndexFixed(fill, x, y)]);
}

SpanPixel gradientPixelColourFloat(const RColor* fill, int32_t x, int32_t y) {
    const RGradient& g = recordOf(fill);
    int64_t gx, gy;
    mapStart(g, Mapping::SummedProducts, x, y, gx, gy);
    if (g.kind == kGradientLinear) {
        return floatRampPixel(g, spreadFloat(g.spread(), float(gx) * 0x1p-23f + 0.5f), x, y);
    }
    FocalRow row = focalRow(g, g.kind == kGradientFocal ? g.focal : 0, gx, gy);
    return radialFloatPixel(g, row.u, row.w, x, y);
}
