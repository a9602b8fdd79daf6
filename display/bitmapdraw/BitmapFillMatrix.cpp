#include "display/bitmapdraw/BitmapFillMatrix.h"

#include <cmath>

#include "display/geometry/FixedPoint.h"
#include "display/geometry/Matrix.h"

namespace {

MATRIX inFixedForm(const MATRIX& m) {
    MATRIX fixed = m;
    if (fixed.isFloat) {
        fixed.toFixed();
    }
    return fixed;
}

// Translations scaled to 16.16 in 64 bits, saturated: a node far off the
// stage must not wrap round onto it.
int32_t toSixteenSixteen(int64_t value) {
    return saturateToInt32(value * 65536);
}

void fixedFillMatrix(const MATRIX& objectMatrix, const MATRIX& bitmapMatrix, int32_t aa, MATRIX& out) {
    MATRIX m = inFixedForm(objectMatrix);
    MATRIX b = inFixedForm(bitmapMatrix);
    MATRIX combined;
    if (m.b.fixed != 0 || m.c.fixed != 0) {
        MATRIX scale;
        scale.setFixedScale(65536 / aa, 65536 / aa);
        MATRIX toPixels;
        MATRIX::concat(m, scale, toPixels);
        b.tx = toSixteenSixteen(b.tx);
        b.ty = toSixteenSixteen(b.ty);
        toPixels.tx = toSixteenSixteen(toPixels.tx);
        toPixels.ty = toSixteenSixteen(toPixels.ty);
        MATRIX::concat(b, toPixels, combined);
    } else {
        combined.setIdentity(MatrixForm::Fixed);
        combined.a.fixed = fixedMul(b.a.fixed, m.a.fixed) / aa;
        combined.d.fixed = fixedMul(b.d.fixed, m.d.fixed) / aa;
        combined.tx = saturateToInt32((int64_t(fixedMul(toSixteenSixteen(b.tx), m.a.fixed)) +
                                       int64_t(m.tx) * 65536) / aa);
        combined.ty = saturateToInt32((int64_t(fixedMul(toSixteenSixteen(b.ty), m.d.fixed)) +
                                       int64_t(m.ty) * 65536) / aa);
    }
    combined.isFloat = 0;
    combined.invert(out, MatrixForm::Fixed);
    if (out.isFloat) {
        out.toFixed();
    }
}

bool fitsInt32(double value) {
    return value >= -2147483648.0 && value <= 2147483647.0;
}

void exactFillMatrix(const MATRIX& objectMatrix, const MATRIX& bitmapMatrix, int32_t aa, MATRIX& out) {
    out.setIdentity(MatrixForm::Fixed);
    const double f = 1.0 / aa;
    const double ba = bitmapMatrix.getA(), bb = bitmapMatrix.getB();
    const double bc = bitmapMatrix.getC(), bd = bitmapMatrix.getD();
    const double ma = objectMatrix.getA(), mb = objectMatrix.getB();
    const double mc = objectMatrix.getC(), md = objectMatrix.getD();
    // The bitmap's map, then the node's, then to pixels.
    const double a = (ba * ma + bb * mc) * f, b = (ba * mb + bb * md) * f;
    const double c = (bc * ma + bd * mc) * f, d = (bc * mb + bd * md) * f;
    const double tx = (double(bitmapMatrix.tx) * ma + double(bitmapMatrix.ty) * mc + double(objectMatrix.tx)) * f;
    const double ty = (double(bitmapMatrix.tx) * mb + double(bitmapMatrix.ty) * md + double(objectMatrix.ty)) * f;
    const double det = a * d - b * c;
    if (det == 0.0 || !std::isfinite(det)) {
        return;
    }
    const double scale = 65536.0 / det;
    const double ia = d * scale, ib = -b * scale, ic = -c * scale, id = a * scale;
    const double itx = -(ia * tx + ic * ty), ity = -(ib * tx + id * ty);
    for (double value : {ia, ib, ic, id, itx, ity}) {
        if (!fitsInt32(value)) {
            return;
        }
    }
    out.a.fixed = int32_t(std::lrint(ia));
    out.b.fixed = int32_t(std::lrint(ib));
    out.c.fixed = int32_t(std::lrint(ic));
    out.d.fixed = int32_t(std::lrint(id));
    out.tx = int32_t(std::lrint(itx));
    out.ty = int32_t(std::lrint(ity));
}

}  // namespace

void bitmapFillMatrix(const MATRIX& objectMatrix, const MATRIX& bitmapMatrix, int32_t aa, MATRIX& out,
                      int32_t contentVersion) {
    if (aa < 1) {
        aa = 1;
    }
    if (contentVersion < 8) {
        fixedFillMatrix(objectMatrix, bitmapMatrix, aa, out);
    } else {
        exactFillMatrix(objectMatrix, bitmapMatrix, aa, out);
    }
}
