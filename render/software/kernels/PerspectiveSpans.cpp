#include "render/software/kernels/PerspectiveSpans.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "display/geometry/FixedPoint.h"
#include "render/software/kernels/ArmEstimates.h"

namespace {

// A sample's source pixel and, for bilinear sampling, its 16-bit fractions.
struct TexelAddress {
    int32_t column, row;
    uint32_t fx, fy;
};

TexelAddress addressOf(int32_t s, int32_t t, const PerspectiveSpanState& state, bool smooth, bool repeat) {
    if (repeat) {
        // The coordinates wrap; the size - 1 scaling keeps every position,
        // and its bilinear neighbours, inside the bitmap.
        const uint32_t cu = (uint32_t(s) & 0xFFFF) * uint32_t(state.limitU);
        const uint32_t cv = (uint32_t(t) & 0xFFFF) * uint32_t(state.limitV);
        if (!smooth) {
            return {int32_t((cu + 0x7FFF) >> 16), int32_t((cv + 0x7FFF) >> 16), 0, 0};
        }
        return {int32_t(cu >> 16), int32_t(cv >> 16), cu & 0xFFFF, cv & 0xFFFF};
    }
    s = std::clamp(s, 0, state.limitU);
    t = std::clamp(t, 0, state.limitV);
    if (!smooth) {
        return {int32_t((uint32_t(s) + 0x7FFF) >> 16), int32_t((uint32_t(t) + 0x7FFF) >> 16), 0, 0};
    }
    return {s >> 16, t >> 16, uint32_t(s) & 0xFFFF, uint32_t(t) & 0xFFFF};
}

uint32_t load32(const uint8_t* pixels, int32_t rowBytes, int32_t column, int32_t row) {
    uint32_t p;
    std::memcpy(&p, pixels + int64_t(row) * rowBytes + int64_t(column) * 4, 4);
    return p;
}

// a + floor((b - a) · (f & 0xFFFE) / 65536): the saturating doubling
// multiply-high of the difference by f / 2.
int32_t towards(int32_t a, int32_t b, uint32_t f) {
    return a + ((b - a) * int32_t(f & 0xFFFE) >> 16);
}

SpanPixel bilinear(const uint8_t* pixels, int32_t rowBytes, const TexelAddress& at) {
    // A neighbour that weighs nothing is not read: a bitmap one pixel wide
    // or high has none.
    const int32_t right = at.fx > 1 ? at.column + 1 : at.column;
    const int32_t below = at.fy > 1 ? at.row + 1 : at.row;
    const uint32_t p00 = load32(pixels, rowBytes, at.column, at.row);
    const uint32_t p10 = load32(pixels, rowBytes, right, at.row);
    const uint32_t p01 = load32(pixels, rowBytes, at.column, below);
    const uint32_t p11 = load32(pixels, rowBytes, right, below);
    SpanPixel out;
    for (int k = 0; k < 4; k++) {
        auto channel = [k](uint32_t p) { return int32_t((p >> (8 * k)) & 255); };
        const int32_t left = towards(channel(p00), channel(p01), at.fy);
        const int32_t right = towards(channel(p10), channel(p11), at.fy);
        out.lane[k] = uint16_t(towards(left, right, at.fx));
    }
    return out;
}

SpanPixel expand16(uint16_t p) {
    auto widen = [](uint32_t c) { return uint16_t((c << 3) | (c >> 2)); };
    return {{widen(p & 31), widen((p >> 5) & 31), widen((p >> 10) & 31), 255}};
}

// A position of a clamped fill: the saturating truncation followed by the
// clamp to [0, limit], in one step (NaN and everything below 1 give 0).
inline int32_t clampedPosition(float position, int32_t limit) {
    double value = double(position);
    value = value > 0 ? value : 0;
    value = value < double(limit) ? value : double(limit);
    return int32_t(value);
}

// Walks the span four pixels a step, as the vector unit does, and hands
// each sample's 16.16 position to `sample`: saturated, or for a clamped
// fill (`clamp`) already clamped to the state's limits.
template <class Sample>
void walkSpan(PerspectiveSpanState& state, int32_t count, bool clamp, Sample&& sample) {
    float u[4], v[4], w[4];
    for (int k = 0; k < 4; k++) {
        u[k] = state.u + float(k) * state.du;
        v[k] = state.v + float(k) * state.dv;
        w[k] = state.w + float(k) * state.dw;
    }
    const float du4 = 4.0f * state.du, dv4 = 4.0f * state.dv, dw4 = 4.0f * state.dw;
    for (int32_t i = 0; i < count; i += 4) {
        const int32_t lanes = std::min(4, count - i);
        for (int k = 0; k < lanes; k++) {
            const float e = armReciprocalEstimate(w[k]);
            const float reciprocal = e * (2.0f - w[k] * e);
            if (clamp)
                sample(i + k, clampedPosition(u[k] * reciprocal, state.limitU),
                       clampedPosition(v[k] * reciprocal, state.limitV));
            else
                sample(i + k, truncateToInt32(double(u[k] * reciprocal)), truncateToInt32(double(v[k] * reciprocal)));
        }
        for (int k = 0; k < 4; k++) {
            u[k] += du4;
            v[k] += dv4;
            w[k] += dw4;
        }
    }
    state.u += float(count) * state.du;
    state.v += float(count) * state.dv;
    state.w += float(count) * state.dw;
}

#if defined(__GNUC__)
// The samples of a clamped 32-bit fill, four lanes at once through
// the compiler's vector extensions: the same float steps as walkSpan (the
// estimate's table looked up per lane, its special operands selected by
// mask), the clamp done in float against the largest float below each
// limit, which is what the double comparison decides.
using Lanes4f = float __attribute__((vector_size(16)));
using Lanes4i = int32_t __attribute__((vector_size(16)));
using Lanes4u = uint32_t __attribute__((vector_size(16)));

// The largest float strictly below `limit`: a float position is below the
// limit exactly when it is at most this.
float largestFloatBelow(int32_t limit) {
    float below = float(limit);
    if (double(below) >= double(limit))
        below = std::nextafter(below, -1.0f);
    return below;
}

// armReciprocalEstimate of each lane: a NaN or an infinity gives a signed
// zero here (the scalar gives NaN for a NaN), which makes the refined
// reciprocal NaN all the same.
Lanes4f reciprocalEstimates(Lanes4f w) {
    const Lanes4u bits = reinterpret_cast<Lanes4u>(w);
    const Lanes4u sign = bits & 0x80000000u;
    const Lanes4u exponent = (bits >> 23) & 0xFFu;
    const Lanes4u index = (bits & 0x007FFFFFu) >> 15;
    const uint32_t* fractions = armReciprocalFractions();
    const Lanes4u fraction = {fractions[index[0]], fractions[index[1]], fractions[index[2]], fractions[index[3]]};
    const Lanes4u normal = sign | ((253u - exponent) << 23) | fraction;
    const Lanes4u flushedToZero = reinterpret_cast<Lanes4u>(exponent >= 253u);
    const Lanes4u zeroOperand = reinterpret_cast<Lanes4u>(exponent == 0u);
    const Lanes4u estimate = (normal & ~(flushedToZero | zeroOperand)) | (sign & flushedToZero) |
                             ((sign | 0x7F800000u) & zeroOperand);
    return reinterpret_cast<Lanes4f>(estimate);
}

// Clamped position: 0 for NaN and everything below 1, the limit at or
// above it, else truncated.
Lanes4i clampedPositions(Lanes4f position, float below, int32_t limit) {
    const Lanes4f zero = {0, 0, 0, 0};
    const Lanes4i positive = position > zero;
    position = reinterpret_cast<Lanes4f>(reinterpret_cast<Lanes4i>(position) & positive);
    const Lanes4i inside = position <= below;
    const Lanes4f kept = reinterpret_cast<Lanes4f>(reinterpret_cast<Lanes4i>(position) & inside);
    const Lanes4i truncated = __builtin_convertvector(kept, Lanes4i);
    return (truncated & inside) | (limit & ~inside);
}

using Lanes4s = uint16_t __attribute__((vector_size(8)));

// The four channels of a pixel, one a lane.
inline Lanes4i channelsOf(uint32_t p) {
    const Lanes4u shifts = {0, 8, 16, 24};
    const Lanes4u spread = {p, p, p, p};
    return reinterpret_cast<Lanes4i>((spread >> shifts) & 0xFFu);
}

// `bilinear` with the channels as lanes: the same towards steps, the same
// neighbours left unread.
inline void bilinearLanes(const uint8_t* pixels, int32_t rowBytes, int32_t column, int32_t row, uint32_t fx,
                          uint32_t fy, SpanPixel& out) {
    const int32_t right = fx > 1 ? column + 1 : column;
    const int32_t below = fy > 1 ? row + 1 : row;
    const Lanes4i c00 = channelsOf(load32(pixels, rowBytes, column, row));
    const Lanes4i c10 = channelsOf(load32(pixels, rowBytes, right, row));
    const Lanes4i c01 = channelsOf(load32(pixels, rowBytes, column, below));
    const Lanes4i c11 = channelsOf(load32(pixels, rowBytes, right, below));
    const int32_t wy = int32_t(fy & 0xFFFE), wx = int32_t(fx & 0xFFFE);
    const Lanes4i left = c00 + (((c01 - c00) * wy) >> 16);
    const Lanes4i rightColumn = c10 + (((c11 - c10) * wy) >> 16);
    const Lanes4s mixed = __builtin_convertvector(left + (((rightColumn - left) * wx) >> 16), Lanes4s);
    std::memcpy(&out, &mixed, sizeof out);
}

// The samples of a clamped 32-bit fill, four lanes at once (see above):
// nearest or bilinear.
template <bool kSmooth>
void clampedSpan32(PerspectiveSpanState& state, const uint8_t* pixels, int32_t rowBytes, int32_t count,
                   SpanPixel* out) {
    static_assert(sizeof(SpanPixel) == sizeof(Lanes4s));
    const Lanes4f steps = {0, 1, 2, 3};
    Lanes4f u = state.u + steps * state.du;
    Lanes4f v = state.v + steps * state.dv;
    Lanes4f w = state.w + steps * state.dw;
    const float du4 = 4.0f * state.du, dv4 = 4.0f * state.dv, dw4 = 4.0f * state.dw;
    const float belowU = largestFloatBelow(state.limitU), belowV = largestFloatBelow(state.limitV);
    for (int32_t i = 0; i < count; i += 4) {
        const Lanes4f e = reciprocalEstimates(w);
        const Lanes4f reciprocal = e * (2.0f - w * e);
        const Lanes4i s = clampedPositions(u * reciprocal, belowU, state.limitU);
        const Lanes4i t = clampedPositions(v * reciprocal, belowV, state.limitV);
        if constexpr (kSmooth) {
            const Lanes4u su = reinterpret_cast<Lanes4u>(s), tu = reinterpret_cast<Lanes4u>(t);
            const Lanes4u column = su >> 16, row = tu >> 16, fx = su & 0xFFFFu, fy = tu & 0xFFFFu;
            const int32_t lanes = std::min(4, count - i);
            for (int k = 0; k < lanes; k++)
                bilinearLanes(pixels, rowBytes, int32_t(column[k]), int32_t(row[k]), fx[k], fy[k], out[i + k]);
            u += du4;
            v += dv4;
            w += dw4;
            continue;
        }
        const Lanes4i column = reinterpret_cast<Lanes4i>((reinterpret_cast<Lanes4u>(s) + 0x7FFFu) >> 16);
        const Lanes4i row = reinterpret_cast<Lanes4i>((reinterpret_cast<Lanes4u>(t) + 0x7FFFu) >> 16);
        const int32_t lanes = std::min(4, count - i);
        for (int k = 0; k < lanes; k++) {
            const uint64_t p = load32(pixels, rowBytes, column[k], row[k]);
            if constexpr (std::endian::native == std::endian::little) {
                // Each byte into its 16-bit lane in one store, as fromArgb
                // lays them out.
                const uint64_t spread =
                    (p & 0xFFu) | (p & 0xFF00u) << 8 | (p & 0xFF0000u) << 16 | (p & 0xFF000000u) << 24;
                std::memcpy(&out[i + k], &spread, sizeof spread);
            } else {
                out[i + k] = SpanPixel::fromArgb(uint32_t(p));
            }
        }
        u += du4;
        v += dv4;
        w += dw4;
    }
    state.u += float(count) * state.du;
    state.v += float(count) * state.dv;
    state.w += float(count) * state.dw;
}
#endif

// Rows of a triangle's plane: the values at the three corners mapped to
// coefficients (a, b, c) of a·x + b·y + c.
void planeThrough(const double x[3], const double y[3], const double value[3], double det, float row[4]) {
    const double a = (value[0] * (y[1] - y[2]) + value[1] * (y[2] - y[0]) + value[2] * (y[0] - y[1])) / det;
    const double b = (value[0] * (x[2] - x[1]) + value[1] * (x[0] - x[2]) + value[2] * (x[1] - x[0])) / det;
    const double c = value[0] - a * x[0] - b * y[0];
    row[0] = float(a);
    row[1] = float(b);
    row[2] = float(c);
    row[3] = 0.0f;
}

}  // namespace

bool setupPerspectiveMapping(const float positions[3][2], const float uvt[3][3], int32_t width, int32_t height,
                             bool repeat, PerspectiveMapping& mapping) {
    double x[3], y[3], us[3], vs[3], ws[3];
    double scaleU, scaleV;
    int32_t limitU = 0, limitV = 0;
    if (repeat) {
        limitU = width >= 2 && width <= 8191 ? width - 1 : 0;
        limitV = height >= 2 && height <= 8191 ? height - 1 : 0;
        scaleU = scaleV = 65536.0;
    } else {
        limitU = width >= 2 && width <= 32767 ? (width - 1) * 65536 - 1 : 0;
        limitV = height >= 2 && height <= 32767 ? (height - 1) * 65536 - 1 : 0;
        scaleU = double(std::max(width - 1, 0)) * 65536.0;
        scaleV = double(std::max(height - 1, 0)) * 65536.0;
    }
    for (int i = 0; i < 3; i++) {
        x[i] = positions[i][0];
        y[i] = positions[i][1];
        // U / W and V / W interpolate the texture coordinates in
        // perspective: U, V and W are linear in the destination.
        ws[i] = uvt[i][2];
        us[i] = uvt[i][0] * ws[i] * scaleU;
        vs[i] = uvt[i][1] * ws[i] * scaleV;
    }
    const double det = (x[1] - x[0]) * (y[2] - y[0]) - (x[2] - x[0]) * (y[1] - y[0]);
    if (det == 0.0) {
        return false;
    }
    planeThrough(x, y, us, det, mapping.rows[0]);
    planeThrough(x, y, vs, det, mapping.rows[1]);
    planeThrough(x, y, ws, det, mapping.rows[2]);
    mapping.limitU = limitU;
    mapping.limitV = limitV;
    // Pixels are sampled at their centres.
    mapping.pixelOffsetX = 0.5f;
    mapping.pixelOffsetY = 0.5f;
    return true;
}

void perspectiveSetup(const PerspectiveMapping& mapping, float y, float x, PerspectiveSpanState& state) {
    const float px = x + mapping.pixelOffsetX, py = y + mapping.pixelOffsetY;
    const auto& m = mapping.rows;
    state.u = m[0][0] * px + m[0][1] * py + m[0][2];
    state.v = m[1][0] * px + m[1][1] * py + m[1][2];
    state.w = m[2][0] * px + m[2][1] * py + m[2][2];
    state.zero = 0.0f;
    state.du = m[0][0];
    state.dv = m[1][0];
    state.dw = m[2][0];
    state.zeroStep = 0.0f;
    state.limitU = mapping.limitU;
    state.limitV = mapping.limitV;
}

void perspectiveSpan32(PerspectiveSpanState& state, const uint8_t* pixels, int32_t rowBytes, int32_t count,
                       SpanPixel* out, bool smooth, bool repeat) {
#if defined(__GNUC__)
    if (!repeat) {
        if (smooth)
            clampedSpan32<true>(state, pixels, rowBytes, count, out);
        else
            clampedSpan32<false>(state, pixels, rowBytes, count, out);
        return;
    }
#endif
    perspectiveSpan32Portable(state, pixels, rowBytes, count, out, smooth, repeat);
}

void perspectiveSpan32Portable(PerspectiveSpanState& state, const uint8_t* pixels, int32_t rowBytes, int32_t count,
                               SpanPixel* out, bool smooth, bool repeat) {
    walkSpan(state, count, !repeat, [&](int32_t i, int32_t s, int32_t t) {
        const TexelAddress at = addressOf(s, t, state, smooth, repeat);
        out[i] = smooth ? bilinear(pixels, rowBytes, at)
                        : SpanPixel::fromArgb(load32(pixels, rowBytes, at.column, at.row));
    });
}

void perspectiveSpan16(PerspectiveSpanState& state, const uint8_t* pixels, int32_t rowBytes, int32_t count,
                       SpanPixel* out, bool repeat) {
    walkSpan(state, count, !repeat, [&](int32_t i, int32_t s, int32_t t) {
        const TexelAddress at = addressOf(s, t, state, false, repeat);
        uint16_t p;
        std::memcpy(&p, pixels + int64_t(at.row) * rowBytes + int64_t(at.column) * 2, 2);
        out[i] = expand16(p);
    });
}
