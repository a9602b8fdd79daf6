// ShapeParser: the fill matrices. A gradient's inverse maps destination
// pixels in 24.8 onto its ramp, whose 257 entries span the gradient square
// (−16384..16384 twips) at 256 units per twip; so the forward matrix, from
// the gradient square through the shape's matrix (twips to sub-pixels) and
// the device's (sub-pixels to pixels), has its translation scaled by 256
// before it is inverted.
#include "content/parsing/ShapeParser.h"
#include "display/geometry/FixedPoint.h"
#include "render/software/GradientRamp.h"
#include "render/software/RBitmapFill.h"
#include "render/software/RColor.h"
#include "render/software/Rasterizer.h"

void ShapeParser::buildFillMatrix(RColor& fill, bool build, const MATRIX* extra, ExtraMatrixMode extraMode) {
    if (!rasterizer) {
        return;
    }
    if (build && fill.fillType() == FillType::Gradient) {
        composeGradientInverse(fill, extra, extraMode);
    } else if (build && fill.fillType() == FillType::Bitmap) {
        composeBitmapInverse(fill, extra, extraMode);
    }
    fill.buildCache(rasterizer);
}

MATRIX ShapeParser::composeWithShape(const MATRIX& fillMatrix, const MATRIX* extra,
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
    MATRIX shape = m_matrix;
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

void ShapeParser::composeGradientInverse(RColor& fill, const MATRIX* extra, ExtraMatrixMode extraMode) {
    RGradient& gradient = *fill.gradient();
    // Spreads other than pad step one entry less per period.
    int64_t scale = gradient.spread() == kSpreadPad ? 256 : 255;
    invertScaled(composeWithShape(gradient.matrix, extra, extraMode), scale, fill.gradientInverse());
}

// A bitmap's inverse maps destination pixels in 16.16 onto bitmap pixels in
// 16.16: the forward matrix, from bitmap pixels through the shape's and the
// device's, has its translation scaled by 65536.
void ShapeParser::composeBitmapInverse(RColor& fill, const MATRIX* extra, ExtraMatrixMode extraMode) {
    invertScaled(composeWithShape(fill.bitmapFill()->matrix, extra, extraMode), 65536, fill.bitmapInverse());
}
