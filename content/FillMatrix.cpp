// ShapeParser: the fill matrices. A gradient's inverse maps destination
// pixels in 24.8 onto its ramp, whose 257 entries span the gradient square
// (−16384..16384 twips) at 256 units per twip; so the forward matrix, from
// the gradient square through the shape's matrix (twips to sub-pixels) and
// the device's (sub-pixels to pixels), has its translation scaled by 256
// before it is inverted.
#include "content/ShapeParser.h"
#include "display/geometry/FixedPoint.h"
#include "render/software/GradientRamp.h"
#include "render/software/RColor.h"
#include "render/software/Rasterizer.h"

void ShapeParser::buildFillMatrix(RColor& fill, bool build, const MATRIX* extra, ExtraMatrixMode extraMode) {
    if (!rasterizer) {
        return;
    }
    if (build && fill.fillType() == FillType::Gradient) {
        composeGradientInverse(fill, extra, extraMode);
    }
    fill.buildCache(rasterizer);
}

void ShapeParser::composeGradientInverse(RColor& fill, const MATRIX* extra, ExtraMatrixMode extraMode) {
    RGradient& gradient = *fill.gradient();
    MATRIX forward = gradient.matrix;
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
    // Spreads other than pad step one entry less per period.
    int64_t scale = gradient.spread() == kSpreadPad ? 256 : 255;
    forward.tx = saturateToInt32(forward.tx * scale);
    forward.ty = saturateToInt32(forward.ty * scale);
    MATRIX& inverse = fill.gradientInverse();
    forward.invert(inverse, MatrixForm::Fixed);
    if (inverse.isFloat) {
        inverse.toFixed();
    }
}
