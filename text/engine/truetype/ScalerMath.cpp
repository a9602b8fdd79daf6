#include "text/engine/truetype/ScalerMath.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstdlib>

#include "text/engine/layout/FixedPoint.h"

namespace {

uint64_t magnitude(int64_t value) { return value < 0 ? uint64_t(0) - uint64_t(value) : uint64_t(value); }

int32_t saturate(int64_t value) { return int32_t(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX)); }

}  // namespace

int32_t mulDivRound(int32_t a, int32_t b, int32_t c) {
    const int64_t product = mulWide(a, b);
    const bool negative = (product < 0) != (c < 0);
    if (c == 0)
        return negative ? INT32_MIN : INT32_MAX;
    const uint64_t divisor = magnitude(c);
    const uint64_t quotient = (magnitude(product) + divisor / 2) / divisor;
    if (quotient > uint64_t(INT32_MAX))
        return negative ? INT32_MIN : INT32_MAX;
    return negative ? -int32_t(quotient) : int32_t(quotient);
}

int16_t mulF2Dot14Short(int32_t u, int32_t v) { return int16_t((mulWide(u, v) + 8192) >> 14); }

int32_t mul26Dot6(int32_t a, int32_t b) {
    if (a >= -46340 && a <= 46340 && b >= -46340 && b <= 46340)
        return (a * b + 32) >> 6;
    const bool negative = (a < 0) != (b < 0);
    const uint64_t product = (magnitude(a) * magnitude(b) + 32) >> 6;
    const int64_t signedProduct = negative ? -int64_t(product) : int64_t(product);
    return saturate(signedProduct);
}

int32_t div26Dot6(int32_t a, int32_t b) {
    if (b == 0)
        return a < 0 ? INT32_MIN : INT32_MAX;
    // A quotient past 31 bits saturates by sign on both paths (2^25·64 over
    // ±1, or |a| ≥ |b|·2^25 on the long one): the check on |a| >> 26 alone
    // leaves quotients up to 32 bits that would wrap.
    if (a >= -0x2000000 && a <= 0x2000000)
        return saturate(int64_t(a) * 64 / b);
    const bool negative = (a < 0) != (b < 0);
    if ((magnitude(a) >> 26) >= magnitude(b))
        return negative ? INT32_MIN : INT32_MAX;
    // A 64-bit divide gives the truncated magnitude the shift-and-subtract
    // form would.
    const uint64_t quotient = (magnitude(a) << 6) / magnitude(b);
    if (quotient > uint64_t(INT32_MAX))
        return negative ? INT32_MIN : INT32_MAX;
    return negative ? -int32_t(quotient) : int32_t(quotient);
}

int16_t ratioF2Dot14(int32_t a, int32_t b) {
    if (b == 0)
        return 0;
    return int16_t((int64_t(a) << 14) / b);
}

int32_t maxAbs(int32_t a, int32_t b) { return int32_t(std::min<uint64_t>(std::max(magnitude(a), magnitude(b)), INT32_MAX)); }

int32_t log2Exact(uint32_t n) { return std::has_single_bit(n) ? std::countr_zero(n) : -1; }

bool transformIsIdentity(const ScalerTransform& t) {
    return t.m00 == 0x10000 && t.m11 == 0x10000 && t.m01 == 0 && t.m10 == 0;
}
bool transformIsUniformPositive(const ScalerTransform& t) {
    return t.m00 == t.m11 && t.m00 >= 0 && t.m01 == 0 && t.m10 == 0;
}
bool transformIsAxisAlignedPositive(const ScalerTransform& t) {
    return t.m01 == 0 && t.m10 == 0 && t.m00 >= 0 && t.m11 >= 0;
}
bool transformIsAxisFlip(const ScalerTransform& t) {
    return t.m01 == 0 && t.m10 == 0 && magnitude(t.m00) == 0x10000 && magnitude(t.m11) == 0x10000;
}
bool transformIsRotated(const ScalerTransform& t) {
    return (t.m00 != 0 || t.m11 != 0) && (t.m01 != 0 || t.m10 != 0);
}
bool transformIsNear45(const ScalerTransform& t) {
    auto near = [](int32_t a, int32_t b) {
        const uint64_t x = magnitude(a), y = magnitude(b);
        return std::max(x, y) - std::min(x, y) < 34;
    };
    return near(t.m00, t.m01) || near(t.m10, t.m11);
}
int32_t transformOrientation(const ScalerTransform& t) {
    if (t.m01 == 0 && t.m10 == 0 && t.m00 > 0 && t.m11 > 0)
        return 0;
    if (t.m00 < 0 && t.m11 < 0)
        return 2;
    if (t.m00 == 0 && t.m11 == 0 && t.m10 < 0 && t.m01 > 0)
        return 1;
    if (t.m00 == 0 && t.m11 == 0 && t.m01 < 0 && t.m10 > 0)
        return 3;
    return 4;
}

void concatComponentTransform(const int32_t child[4], const int32_t parent[4], int32_t out[4]) {
    auto sum = [](int32_t a, int32_t b) { return saturate(int64_t(a) + b); };
    const int32_t m00 = sum(fixMul16(child[0], parent[0]), fixMul16(child[1], parent[2]));
    const int32_t m01 = sum(fixMul16(child[0], parent[1]), fixMul16(child[1], parent[3]));
    const int32_t m10 = sum(fixMul16(child[2], parent[0]), fixMul16(child[3], parent[2]));
    const int32_t m11 = sum(fixMul16(child[2], parent[1]), fixMul16(child[3], parent[3]));
    out[0] = m00, out[1] = m01, out[2] = m10, out[3] = m11;
}

void transformPoints(uint32_t count, int32_t* x, int32_t* y, const ScalerTransform& t, int32_t sx, int32_t sy,
                     int32_t tx, int32_t ty) {
    if (sx == 0 || sy == 0) {
        std::fill(x, x + count, 0);
        std::fill(y, y + count, 0);
        return;
    }
    int32_t a = t.m00, b = t.m01, c = t.m10, d = t.m11;
    if (sx != 0x10000)
        a = fixDiv16(a, sx), b = fixDiv16(b, sx);
    if (sy != 0x10000)
        c = fixDiv16(c, sy), d = fixDiv16(d, sy);
    for (uint32_t i = 0; i < count; ++i) {
        const int32_t px = x[i], py = y[i];
        x[i] = fixMul16(saturate(int64_t(fixMul16(a, px)) + fixMul16(c, py)), tx);
        y[i] = fixMul16(saturate(int64_t(fixMul16(b, px)) + fixMul16(d, py)), ty);
    }
}

void scaleTransformToSize(int32_t pointSize, int32_t xResolution, int32_t yResolution, ScalerTransform* t) {
    const int32_t xFactor = mulDivRound(pointSize, xResolution, 72);
    const int32_t yFactor = mulDivRound(pointSize, yResolution, 72);
    t->m00 = fixMul16(t->m00, xFactor), t->m10 = fixMul16(t->m10, xFactor), t->m20 = fixMul16(t->m20, xFactor);
    t->m01 = fixMul16(t->m01, yFactor), t->m11 = fixMul16(t->m11, yFactor), t->m21 = fixMul16(t->m21, yFactor);
}

void foldTransformTranslation(ScalerTransform* t) {
    if (t->m02 != 0) {
        t->m00 = saturate(int64_t(t->m00) - mulDivRound(t->m02, t->m20, t->m22));
        t->m01 = saturate(int64_t(t->m01) - mulDivRound(t->m02, t->m21, t->m22));
    }
    if (t->m12 != 0) {
        t->m10 = saturate(int64_t(t->m10) - mulDivRound(t->m12, t->m20, t->m22));
        t->m11 = saturate(int64_t(t->m11) - mulDivRound(t->m12, t->m21, t->m22));
    }
    t->m20 = t->m21 = 0;
    t->m22 = (t->m22 + 2) >> 14;
}

FUnitForm makeFUnitScaler(FUnitScaler* scaler, int32_t scale, int32_t units) {
    const int32_t k = std::countr_zero(uint32_t(scale) | uint32_t(units));
    if (k >= 2) {
        const int32_t shift = std::min(k - 1, 31);
        scale >>= shift;
        units >>= shift;
    }
    const bool small = scale < 0x2000000;
    scaler->numerator = small ? scale * 64 : scale;
    scaler->denominator = small ? units : units >> 6;
    if (scaler->denominator == 0)
        scaler->denominator = 1;
    scaler->ratio = fixDiv16(scaler->numerator, scaler->denominator);
    scaler->shift = log2Exact(uint32_t(scaler->denominator));
    if (scaler->numerator > 0x7FFF)
        scaler->form = kFUnitMultiply;
    else if (scaler->shift >= 0)
        scaler->form = kFUnitShift;
    else
        scaler->form = kFUnitDivide;
    return scaler->form;
}

int32_t scaleFUnitsByForm(const FUnitScaler& s, int32_t value) {
    switch (s.form) {
    case kFUnitMultiply:
        return fixMul16(value, s.ratio);
    case kFUnitShift:
        return saturate((mulWide(value, s.numerator) + s.denominator / 2) >> s.shift);
    case kFUnitDivide:
        if (value >= 0)
            return saturate((mulWide(value, s.numerator) + s.denominator / 2) / s.denominator);
        return saturate(-((s.denominator / 2 - mulWide(value, s.numerator)) / s.denominator));
    }
    return 0;
}

void scaleFUnitArray(const FUnitScaler& s, const int32_t* source, int32_t* destination, int32_t* copy,
                     uint32_t count) {
    switch (s.form) {
    case kFUnitMultiply:
        for (uint32_t i = 0; i < count; ++i)
            destination[i] = fixMul16(source[i], s.ratio);
        break;
    case kFUnitShift: {
        // Held apart from the scaler: the stores below may not change them.
        const int32_t numerator = s.numerator, half = s.denominator / 2, shift = s.shift;
        // Values of 16 bits (every coordinate of a well-formed glyph) times
        // a numerator of 15 bits, plus the half, stay within 32 bits: taken
        // so in one pass (in wrapping arithmetic) while the values' bits
        // beyond 16 are gathered (v ^ (v >> 31) is below 0x8000 exactly for
        // the 16-bit ones), and done again below when there are any.
        if (numerator >= 0 && numerator <= 0x7FFF) {
            int32_t wide = 0;
            for (uint32_t i = 0; i < count; ++i) {
                const int32_t v = source[i];
                wide |= v ^ (v >> 31);
                destination[i] = copy[i] = int32_t(uint32_t(v) * uint32_t(numerator) + uint32_t(half)) >> shift;
            }
            if (wide < 0x8000)
                return;
        }
        for (uint32_t i = 0; i < count; ++i)
            destination[i] = saturate((mulWide(source[i], numerator) + half) >> shift);
        break;
    }
    case kFUnitDivide:
        for (uint32_t i = 0; i < count; ++i)
            destination[i] = scaleFUnits(s, source[i]);
        break;
    }
    std::copy(destination, destination + count, copy);
}

void scaleHintedArray(const FUnitScaler& s, int32_t* values, uint32_t count) {
    if (s.form == kFUnitShift && s.numerator <= 510) {
        const int32_t shift = s.shift + 6;
        for (uint32_t i = 0; i < count; ++i)
            values[i] = saturate((mulWide(values[i], s.numerator) + (int64_t(1) << (shift - 1))) >> shift);
    } else if (s.form == kFUnitDivide) {
        FUnitScaler coarse = s;
        coarse.numerator = s.numerator >> 6;
        for (uint32_t i = 0; i < count; ++i)
            values[i] = scaleFUnits(coarse, values[i]);
    } else {
        for (uint32_t i = 0; i < count; ++i)
            values[i] = fixMul16(values[i], s.ratio >> 6);
    }
}

void unscaleHintedArray(const FUnitScaler& s, int32_t* values, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i)
        values[i] = fixDiv16(values[i], s.ratio >> 6);
}

int32_t setupSizeTransform(SizeValues* out, bool integerPpem, const ScalerTransform& transform, int32_t unitsPerEm,
                           int32_t pointSize, int32_t xResolution, int32_t yResolution) {
    ScalerTransform t = transform;
    const int32_t givenM00 = t.m00, givenM01 = t.m01;
    scaleTransformToSize(pointSize, xResolution, yResolution, &t);
    foldTransformTranslation(&t);
    out->transform = t;
    int32_t xScale = maxAbs(t.m00, t.m01), yScale = maxAbs(t.m10, t.m11);
    out->xScaleUnrounded = xScale;
    out->yScaleUnrounded = yScale;
    if (integerPpem) {
        xScale = int32_t((int64_t(xScale) + 0x8000) & ~int64_t(0xFFFF));
        yScale = int32_t((int64_t(yScale) + 0x8000) & ~int64_t(0xFFFF));
    }
    out->xScale = xScale;
    out->yScale = yScale;
    const int32_t units = unitsPerEm << 16;
    makeFUnitScaler(&out->x, xScale, units);
    makeFUnitScaler(&out->y, yScale, units);
    out->uniform = xScale < yScale ? out->y : out->x;
    if (xScale < yScale) {
        out->xRatio = fixDiv16(xScale, yScale);
        out->yRatio = 0x10000;
    } else {
        out->xRatio = 0x10000;
        out->yRatio = xScale ? fixDiv16(yScale, xScale) : 0x10000;
    }
    out->ppem = int32_t((int64_t(std::max(xScale, yScale)) + 0x8000) >> 16);
    out->pointSize = int32_t((int64_t(pointSize) + 0x8000) >> 16);
    out->uniformScale = xScale == yScale;
    out->uniformPositive = transformIsUniformPositive(t);
    out->getInfoBits = (givenM00 != 0 && givenM01 != 0 ? 1u : 0u) | (xScale != yScale ? 2u : 0u);
    return int32_t((int64_t(yScale) + 0x8000) >> 16);
}
