#include "display/bitmapdraw/BitmapDirect.h"

#include "content/SCharacter.h"
#include "display/SObject.h"
#include "display/SObjectAuxiliaryData.h"
#include "display/bitmapdraw/BitmapDraw.h"
#include "display/bitmapdraw/BitmapPlacement.h"
#include "render/bitmap/SBitmapCore.h"
#include "render/software/Canvas.h"
#include "render/software/Rasterizer.h"
#include "render/software/RenderHost.h"
#include "render/software/SurfacePixels.h"
#include "render/software/TransformRecord.h"

namespace {

// The pixels are there to copy: a core still waiting for its pixels is
// left to the general path, which builds them.
bool pixelsReady(const SBitmapCore& core) {
    return core.bits() != nullptr || core.pixelBase() != nullptr;
}

bool covers(const SRECT& outer, const SRECT& inner) {
    return outer.xmin <= inner.xmin && outer.xmax >= inner.xmax && outer.ymin <= inner.ymin &&
           outer.ymax >= inner.ymax;
}

}  // namespace

bool drawBitmapDirect(SObject& node, Rasterizer& rasterizer, const TransformRecord& state, RColor* clip) {
    SCharacter* shape = node.character();
    if (shape == nullptr || shape->kind() != SCharacter::kBitmapShape) {
        return true;
    }
    // The same pixels the general path would draw: a script object's bitmap
    // data, else the bitmap character.
    SBitmapCore* core = BitmapDraw::shownCore(*shape);
    if (core == nullptr || core->width() < 1 || core->height() < 1) {
        return true;
    }
    Canvas* canvas = rasterizer.canvas();
    // A canvas shown through the GPU takes its pixels from there: the
    // general path draws into it.
    if (!pixelsReady(*core) || canvas == nullptr || canvas->gpuBacking() != nullptr) {
        return false;
    }
    const int32_t aa = rasterizer.aa();
    MATRIX matrix = state.matrix;
    const bool oneToOne = mapsOneToOne(matrix, aa);
    snapToWholePixels(matrix, aa, BitmapDraw::shownSettings(*shape).pixelSnapping, oneToOne);
    if (!oneToOne || matrix.tx % aa != 0 || matrix.ty % aa != 0 || clip != nullptr ||
        state.colorTransform.hasTerms() || state.layerStack.count > 0 || node.aux().clipDepth != 0 ||
        node.hasFlag(SObject::kIsMask)) {
        return false;
    }
    const int32_t x = matrix.tx / aa, y = matrix.ty / aa;
    const SRECT destination{x, x + core->width(), y, y + core->height()};
    const SRECT& area = rasterizer.bounds();
    if (destination.xmax <= area.xmin || destination.xmin >= area.xmax || destination.ymax <= area.ymin ||
        destination.ymin >= area.ymax) {
        return true;
    }
    const bool opaque = core->format() == bm16Bit || !core->alphaPresent();
    if (!opaque && canvas->pixelFormat() == kCanvasFormat555) {
        return false;
    }
    if (opaque && covers(destination, area)) {
        rasterizer.resetEdges();
        rasterizer.setPreserveDestination(true);
    } else {
        rasterizer.finish();
    }
    SRECT painted;
    srectIntersect(painted, destination, area);
    const SRECT source{painted.xmin - x, painted.xmax - x, painted.ymin - y, painted.ymax - y};
    BlitSource blit(*core);
    blitCanvasRect(blit, *canvas, source, SPOINT{painted.xmin, painted.ymin}, nullptr, nullptr, false, nullptr,
                   rasterizer.host().renderThreads());
    return true;
}
