// Bitmap nodes in gpu mode: the character's rectangle drawn by the render
// interface with a clamped bitmap fill of the shown core, 20 twips a
// bitmap pixel. Pixel snapping moves the translation onto whole pixels as
// it does for the rasterizer, so a bitmap drawn one to one lands texel on
// pixel.
#include <cstdint>

#include "content/SCharacter.h"
#include "display/SObject.h"
#include "display/bitmapdraw/BitmapDraw.h"
#include "display/bitmapdraw/BitmapPlacement.h"
#include "render/bitmap/SBitmapCore.h"
#include "render/gpu/interface/GLRenderInterface.h"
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
