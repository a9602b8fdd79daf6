// ShapeParser: the fill matrices. A gradient's inverse maps destination
// pixels in 24.8 onto its ramp, whose 257 entries span the gradient square
// (−16384..16384 twips) at 256 units per twip; so the forward matrix, from
// the gradient square through the shape's matrix (twips to sub-pixels) and
// the device's (sub-pixels to pixels), has its translation scaled by 256
// before it is inverted. Gradients compose in double precision: in MATRIX
// form the device step rounds the translation to whole pixels, which would
// hold a gradient still under sub-pixel moves and then jump it a pixel.
#include <cmath>

#include "content/parsing/ShapeParser.h"
#include "display/geometry/FixedPoint.h"
#include "render/bitmap/SBitmapCore.h"
#include "render/software/GradientRamp.h"
#include "render/software/RBitmapFill.h"
#include "render/software/RColor.h"
#include "render/software/RShaderFill.h"
#include "render/software/Rasterizer.h"
#include "render/software/Scale9Transform.h"

void ShapeParser::buildFillMatrix(RColor& fill, bool build, const MATRIX* extra, ExtraMatrixMode extraMode) {
    if (!rasterizer) {
        return;
    }
    MATRIX shape = m_matrix;
    if (build && m_scale9 != nullptr) {
        gridFillMatrix(fill, shape);
    }
    if (build && fill.fillType() == FillType::Gradient) {
        composeGradientInverse(fill, shape, extra, extraMode);
    } else if (build && fill.fillType() == FillType::Bitmap) {
        composeBitmapInverse(fill, shape, extra, extraMode);
    } else if (build && fill.fillType() == FillType::Shader) {
        composeShaderInverse(fill, shape, extra, extraMode);
    }
    fill.buildCache(rasterizer);
}

// The fill's own rectangle (the gradient square, the bitmap's pixels)
// bounds what it covers in the shape.
bool ShapeParser::gridFillMatrix(const RColor& fill, MATRIX& out) const {
    SRECT own;
    const MATRIX* fillMatrix = nullptr;
    if (fill.fillType() == FillType::Gradient && fill.gradient() != nullptr) {
        own = {-16384, 16384, -16384, 16384};
        fillMatrix = &fill.gradient()->matrix;
    } else if (fill.fillType() == FillType::Bitmap && fill.bitmapFill() != nullptr &&
               fill.bitmapFill()->bitmap != nullptr) {
        own = {0, fill.bitmapFill()->bitmap->width(), 0, fill.bitmapFill()->bitmap->height()};
        fillMatrix = &fill.bitmapFill()->matrix;
    } else {
        return false;
    }
    SRECT covered;
    fillMatrix->transformRect(own, covered);
    return Scale9Transform::fillMatrix(*m_scale9, covered, out);
}

MATRIX ShapeParser::composeWithShape(const MATRIX& fillMatrix, const MATRIX& shapeMatrix, const MATRIX* extra,
                                     ExtraMatrixMode extraMode) const {
    MATRIX forward = fillMatrix;
    MATRIX extraCopy;
    if (extra) {
        extraCopy = *extra;
        if (extraMode == kExtraBeforeFill) {
            MATRIX::concat(extraCopy, forward, forward);
        }
    }
    MATRIX device;
    device.setIdentity(MatrixForm::Fixed);
    rasterizer->unscaleMatrix(device);
    MATRIX shape = shapeMatrix;
    if (m_version >= 7) {
        MATRIX::concat(forward, shape, forward);
        if (extra && extraMode == kExtraAfterShape) {
            MATRIX::concat(forward, extraCopy, forward);
        }
        MATRIX::concat(forward, device, forward);
    } else {
        // Older content scales to pixels first; the shape's translation is
        // brought to pixels with it, so the fill stays where its shape is.
        SPOINT translation;
        device.deltaTransformPoint({shape.tx, shape.ty}, translation);
        shape.tx = translation.x;
        shape.ty = translation.y;
        MATRIX::concat(forward, device, forward);
        MATRIX::concat(forward, shape, forward);
        if (extra && extraMode == kExtraAfterShape) {
            MATRIX::concat(forward, extraCopy, forward);
        }
    }
    return forward;
}

namespace {

// Inverts a forward map whose translation is scaled to the inverse's input
// units into a fixed-form inverse.
void invertScaled(MATRIX forward, int64_t translationScale, MATRIX& inverse) {
    forward.tx = saturateToInt32(forward.tx * translationScale);
    forward.ty = saturateToInt32(forward.ty * translationScale);
    forward.invert(inverse, MatrixForm::Fixed);
    if (inverse.isFloat) {
        inverse.toFixed();
    }
}

}  // namespace

namespace {

// An affine map in double precision, laid out as MATRIX.
struct ExactAffine {
    double a, b, c, d, tx, ty;

    static ExactAffine of(const MATRIX& m) {
        return {m.getA(), m.getB(), m.getC(), m.getD(), double(m.tx), double(m.ty)};
    }

    // This map, then `next`.
    ExactAffine then(const ExactAffine& next) const {
        return {a * next.a + b * next.c,   a * next.b + b * next.d,
                c * next.a + d * next.c,   c * next.b + d * next.d,
                tx * next.a + ty * next.c + next.tx, tx * next.b + ty * next.d + next.ty};
    }
};

// The fixed-form inverse of a forward map whose translation is scaled to
// the inverse's input units; a singular map gives the identity, as
// MATRIX::invert does.
void invertExact(const ExactAffine& forward, double translationScale, MATRIX& inverse) {
    inverse.setIdentity(MatrixForm::Fixed);
    double det = forward.a * forward.d - forward.b * forward.c;
    if (!std::isfinite(det) || det == 0.0) {
        return;
    }
    double a = forward.d / det, b = -forward.b / det, c = -forward.c / det, d = forward.a / det;
    double tx = forward.tx * translationScale, ty = forward.ty * translationScale;
    inverse.a.fixed = roundToInt32(a * 65536.0);
    inverse.b.fixed = roundToInt32(b * 65536.0);
    inverse.c.fixed = roundToInt32(c * 65536.0);
    inverse.d.fixed = roundToInt32(d * 65536.0);
    inverse.tx = roundToInt32(-(a * tx + c * ty));
    inverse.ty = roundToInt32(-(b * tx + d * ty));
}

}  // namespace

// The composition of composeWithShape, step for step, without rounding.
// Every spread scales the translation as the ramp's resolution, 256 units
// a twip: the ramp's period is 256 entries under reflect and repeat too, so
// a smaller factor would only shift those gradients by a 256th of their
// translation.
void ShapeParser::composeGradientInverse(RColor& fill, const MATRIX& shapeMatrix, const MATRIX* extra,
                                         ExtraMatrixMode extraMode) {
    ExactAffine forward = ExactAffine::of(fill.gradient()->matrix);
    ExactAffine extraMap = extra ? ExactAffine::of(*extra) : ExactAffine{1, 0, 0, 1, 0, 0};
    if (extra && extraMode == kExtraBeforeFill) {
        forward = extraMap.then(forward);
    }
    MATRIX deviceMatrix;
    deviceMatrix.setIdentity(MatrixForm::Fixed);
    rasterizer->unscaleMatrix(deviceMatrix);
    ExactAffine device = ExactAffine::of(deviceMatrix);
    ExactAffine shape = ExactAffine::of(shapeMatrix);
    if (m_version >= 7) {
        forward = forward.then(shape);
        if (extra && extraMode == kExtraAfterShape) {
            forward = forward.then(extraMap);
        }
        forward = forward.then(device);
    } else {
        // Older content scales to pixels first, the shape's translation
        // with it.
        double x = shape.tx, y = shape.ty;
        shape.tx = device.a * x + device.c * y;
        shape.ty = device.b * x + device.d * y;
        forward = forward.then(device).then(shape);
        if (extra && extraMode == kExtraAfterShape) {
            forward = forward.then(extraMap);
        }
    }
    invertExact(forward, 256.0, fill.gradientInverse());
}

// A bitmap's inverse maps destination pixels in 16.16 onto bitmap pixels in
// 16.16: the forward matrix, from bitmap pixels through the shape's and the
// device's, has its translation scaled by 65536.
void ShapeParser::composeBitmapInverse(RColor& fill, const MATRIX& shape, const MATRIX* extra,
                                       ExtraMatrixMode extraMode) {
    invertScaled(composeWithShape(fill.bitmapFill()->matrix, shape, extra, extraMode), 65536,
                 fill.bitmapInverse());
}

// A shader fill's program pixels are placed as a bitmap's: the same 16.16
// inverse, onto the program's coordinates.
void ShapeParser::composeShaderInverse(RColor& fill, const MATRIX& shape, const MATRIX* extra,
                                       ExtraMatrixMode extraMode) {
    invertScaled(composeWithShape(fill.shaderFill()->matrix, shape, extra, extraMode), 65536,
                 fill.shaderInverse());
}
