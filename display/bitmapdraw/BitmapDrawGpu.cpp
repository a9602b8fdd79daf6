// Bitmap and video nodes in gpu mode: the character's rectangle drawn by
// the render interface with a clamped bitmap fill. A bitmap shows its core
// at 20 twips a pixel; pixel snapping moves the translation onto whole
// pixels as it does for the rasterizer, so a bitmap drawn one to one lands
// texel on pixel. A video stretches its current picture over its
// rectangle: the codec's bitmap, or the frame texture its bitmap shows.
#include <cstdint>

#include "content/SCharacter.h"
#include "display/SObject.h"
#include "display/bitmapdraw/BitmapDraw.h"
#include "display/bitmapdraw/BitmapPlacement.h"
#include "display/bitmapdraw/VideoDraw.h"
#include "render/bitmap/SBitmapCore.h"
#include "render/gpu/interface/GLRenderInterface.h"
#include "render/gpu/interface/GPUTextureSource.h"
#include "render/gpu/vector/GpuFill.h"

namespace {

constexpr float kGpuPixelTwips = 20.0f;

}  // namespace

void BitmapDraw::drawGpu(SObject& node, GLRenderInterface& ri, const GpuDrawState& state) {
    SCharacter* shape = node.character();
    SBitmapCore* core = shape != nullptr ? shownCore(*shape) : nullptr;
    if (core == nullptr || core->width() < 1 || core->height() < 1)
        return;
    const SCharacter::BitmapSettings settings = shownSettings(*shape);
    const int32_t aa = ri.antialiasScale();
    GpuDrawState placed = state;
    snapToWholePixels(placed.matrix, aa, settings.pixelSnapping, mapsOneToOne(placed.matrix, aa));
    BitmapFill fill;
    fill.setBitmap(core, core->alphaPresent());
    const float pixelsToTwips[6] = {kGpuPixelTwips, 0, 0, kGpuPixelTwips, 0, 0};
    fill.setMatrix(pixelsToTwips);
    fill.smooth = settings.smoothing != 0;
    if (!ri.setupFill(placed, nullptr, 0, fill, nullptr, 0, nullptr))
        return;
    const SRECT& r = shape->edgeBounds;
    ri.fillRect(float(r.xmin), float(r.ymin), float(r.xmax), float(r.ymax));
}

void VideoDraw::drawGpu(SObject& node, GLRenderInterface& ri, const GpuDrawState& state) {
    SBitmapCore* picture = currentPicture(node);
    if (picture == nullptr)
        return;
    const SRECT& r = node.character()->edgeBounds;
    if (r.isEmpty())
        return;
    // A frame on the GPU says itself whether it has alpha.
    const GPUTextureSource* frame = picture->texture();
    BitmapFill fill;
    fill.setBitmap(picture, frame != nullptr ? (frame->formatFlags() & GPUTextureSource::kHasAlpha) != 0
                                             : picture->alphaPresent());
    const float toRect[6] = {float(r.xmax - r.xmin) / float(picture->width()), 0, 0,
                             float(r.ymax - r.ymin) / float(picture->height()), float(r.xmin), float(r.ymin)};
    fill.setMatrix(toRect);
    if (!ri.setupFill(state, nullptr, 0, fill, nullptr, 0, nullptr))
        return;
    ri.fillRect(float(r.xmin), float(r.ymin), float(r.xmax), float(r.ymax));
}
