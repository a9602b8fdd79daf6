#include "display/bitmapdraw/BitmapDraw.h"

#include "content/SCharacter.h"
#include "display/NodeRenderCache.h"
#include "display/SObject.h"
#include "display/bitmapdata/BitmapDataImpl.h"
#include "display/bitmapdata/BitmapDataUse.h"
#include "display/bitmapdraw/BitmapFillMatrix.h"
#include "display/bitmapdraw/BitmapPlacement.h"
#include "display/edges/RectEdges.h"
#include "display/geometry/FixedPoint.h"
#include "render/bitmap/SBitmapCore.h"
#include "render/software/RColor.h"
#include "render/software/Rasterizer.h"
#include "render/software/RenderHost.h"
#include "render/software/TransformRecord.h"

namespace {

constexpr int32_t kPixelTwips = 20;

// The fill's map from canvas pixels to bitmap pixels, with the matrix's
// translation snapped as the settings ask.
void prepareInverse(RColor& fill, MATRIX& matrix, int32_t aa, uint32_t pixelSnapping, int32_t contentVersion) {
    const bool oneToOne = mapsOneToOne(matrix, aa);
    snapToWholePixels(matrix, aa, pixelSnapping, oneToOne);
    if (oneToOne) {
        MATRIX placed;
        // Whole pixels in 16.16, saturated far off the canvas.
        placed.setTranslation(saturateToInt32(int64_t(matrix.tx / aa) * 65536),
                              saturateToInt32(int64_t(matrix.ty / aa) * 65536), MatrixForm::Fixed);
        placed.invert(fill.bitmapInverse(), MatrixForm::Fixed);
        return;
    }
    MATRIX pixelsToTwips;
    pixelsToTwips.setFixedScale(kPixelTwips << 16, kPixelTwips << 16);
    bitmapFillMatrix(matrix, pixelsToTwips, aa, fill.bitmapInverse(), contentVersion);
}

}  // namespace

SBitmapCore* BitmapDraw::shownCore(const SCharacter& shape) {
    if (const BitmapDataUse* use = shape.bitmapUse())
        return use->impl->drawableCore();
    SCharacter* bitmap = shape.shownBitmap();
    return bitmap != nullptr ? bitmap->bitmapCore() : nullptr;
}

SCharacter::BitmapSettings BitmapDraw::shownSettings(const SCharacter& shape) {
    if (const BitmapDataUse* use = shape.bitmapUse())
        return {uint32_t(use->pixelSnapping), use->smoothing};
    return shape.bitmapSettings;
}

void BitmapDraw::draw(SObject& node, const TransformRecord& state, bool forHitTest) {
    SCharacter* shape = node.character();
    SBitmapCore* core = shape != nullptr ? shownCore(*shape) : nullptr;
    if (core == nullptr || core->width() < 1 || core->height() < 1) {
        return;
    }
    NodeRenderCache* cache = node.ensureRenderCache();
    if (cache == nullptr) {
        return;
    }
    NodeEdges& edges = cache->edges;
    RenderHost& host = edges.player();
    MATRIX matrix = state.matrix;
    if (edges.clipDepth != 0) {
        RColor* clip = clipColour(edges);
        makeRectEdges(shape->edgeBounds, matrix, clip, host, &edges.edges);
        return;
    }
    Rasterizer* target = edges.renderTarget;
    const int32_t aa = target != nullptr ? target->aa() : 1;
    const SCharacter::BitmapSettings settings = shownSettings(*shape);

    RColor* fill = new RColor();
    *edges.colourRingEnd() = fill;
    MATRIX pixelsToTwips;
    pixelsToTwips.setFixedScale(kPixelTwips << 16, kPixelTwips << 16);
    fill->setBitmap(&state.colorTransform, core, pixelsToTwips, true, settings.smoothing);
    if (fill->fillType() == FillType::Bitmap && !forHitTest) {
        prepareInverse(*fill, matrix, aa, settings.pixelSnapping, host.contentVersion());
    }
    if (!forHitTest && target != nullptr) {
        fill->buildCache(target);
    }
    const RectEdgeBitmap bitmap{aa, core};
    makeRectEdges(shape->edgeBounds, matrix, fill, host, &edges.edges, &bitmap);
}
