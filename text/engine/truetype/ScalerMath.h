// The TrueType scaler's number formats and the rounding that decides where
// points land: 26.6 pixels while hinting, 2.14 vectors, 16.16 transforms and
// scale factors; the classification of the size transform and the per-size
// font-unit scalers. Pure integer computation: nothing allocates, nothing
// fails except by saturation.
#pragma once

#include <climits>
#include <cstdint>

// Exact 64-bit product; a·b/c rounded by magnitude (ties away from zero),
// saturating by sign when c is 0 or the quotient passes 31 bits.
inline int64_t mulWide(int32_t a, int32_t b) { return int64_t(a) * int64_t(b); }
int32_t mulDivRound(int32_t a, int32_t b, int32_t c);
// (value·v + 8192) >> 14 on the exact product: ties toward plus infinity.
// Inline: every projection of the hinting takes one or two.
inline int32_t mulF2Dot14(int32_t value, int32_t v) {
    const int64_t r = (mulWide(value, v) + 8192) >> 14;
    return r > INT32_MAX ? INT32_MAX : r < INT32_MIN ? INT32_MIN : int32_t(r);
}
int16_t mulF2Dot14Short(int32_t u, int32_t v);
// The MUL and DIV instructions' 26.6 product and (truncated) quotient.
int32_t mul26Dot6(int32_t a, int32_t b);
int32_t div26Dot6(int32_t a, int32_t b);
int16_t ratioF2Dot14(int32_t a, int32_t b);
int32_t maxAbs(int32_t a, int32_t b);
int32_t log2Exact(uint32_t n);

// 3×3, 16.16, row vectors: x' = m00·x + m10·y + m20, y' = m01·x + m11·y + m21.
struct ScalerTransform {
    int32_t m00, m01, m02, m10, m11, m12, m20, m21, m22;
};
constexpr ScalerTransform kIdentityTransform{0x10000, 0, 0, 0, 0x10000, 0, 0, 0, 0x10000};

bool transformIsIdentity(const ScalerTransform& t);
bool transformIsUniformPositive(const ScalerTransform& t);
bool transformIsAxisAlignedPositive(const ScalerTransform& t);
bool transformIsAxisFlip(const ScalerTransform& t);
bool transformIsRotated(const ScalerTransform& t);
bool transformIsNear45(const ScalerTransform& t);
int32_t transformOrientation(const ScalerTransform& t);

// child·parent of two 2×2 parts, {m00, m01, m10, m11} each.
void concatComponentTransform(const int32_t child[4], const int32_t parent[4], int32_t out[4]);
void transformPoints(uint32_t count, int32_t* x, int32_t* y, const ScalerTransform& t, int32_t sx, int32_t sy,
                     int32_t tx, int32_t ty);
void scaleTransformToSize(int32_t pointSize, int32_t xResolution, int32_t yResolution, ScalerTransform* t);
void foldTransformTranslation(ScalerTransform* t);

enum FUnitForm : int32_t { kFUnitShift = 0, kFUnitDivide = 1, kFUnitMultiply = 2 };

// Font units to 26.6 along one axis at one size.
struct FUnitScaler {
    int32_t ratio;  // 16.16, 26.6 pixels per font unit
    int32_t denominator;
    int32_t numerator;
    int32_t shift;
    FUnitForm form;
};

FUnitForm makeFUnitScaler(FUnitScaler* scaler, int32_t scale, int32_t units);
int32_t scaleFUnitsByForm(const FUnitScaler& scaler, int32_t value);
// The shift form (every power-of-two em) inline: the hinting scales a
// distance in font units on most moves.
inline int32_t scaleFUnits(const FUnitScaler& scaler, int32_t value) {
    if (scaler.form != kFUnitShift)
        return scaleFUnitsByForm(scaler, value);
    const int64_t r = (mulWide(value, scaler.numerator) + scaler.denominator / 2) >> scaler.shift;
    return r > INT32_MAX ? INT32_MAX : r < INT32_MIN ? INT32_MIN : int32_t(r);
}
// Into both destinations (the scaled originals and the current points
// start out alike).
void scaleFUnitArray(const FUnitScaler& scaler, const int32_t* source, int32_t* destination, int32_t* copy,
                     uint32_t count);
// Already-hinted 26.6 values of a component hinted in font units, to pixels
// and back.
void scaleHintedArray(const FUnitScaler& scaler, int32_t* values, uint32_t count);
void unscaleHintedArray(const FUnitScaler& scaler, int32_t* values, uint32_t count);

// What one size gives every later step.
struct SizeValues {
    int32_t xScale, yScale;                  // 16.16 pixels per em, as used
    int32_t xScaleUnrounded, yScaleUnrounded;
    FUnitScaler x, y, uniform;
    int32_t xRatio, yRatio;  // each scale over the larger one
    int32_t ppem;
    int32_t pointSize;
    bool uniformScale;
    bool uniformPositive;
    uint32_t getInfoBits;  // 1 rotated, 2 stretched
    ScalerTransform transform;  // after scaling to size and folding
};

// Fills `out` from the size transform; the rounded y scale comes back.
int32_t setupSizeTransform(SizeValues* out, bool integerPpem, const ScalerTransform& transform, int32_t unitsPerEm,
                           int32_t pointSize, int32_t xResolution, int32_t yResolution);
