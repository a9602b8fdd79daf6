// The gpu mode's frame: the render interface opens the stage pass on the
// display context's screen over the frame's dirty rectangles, clears them
// to the stage colour and keeps every draw inside them, and the tree is
// drawn through it, then the focus frame; glyphs still queued in the atlas
// go out before the pass ends, and the atlas closes its frame after it.
// Outside the rectangles the screen keeps the last frame. What the pass
// paints in software shares one canvas for the frame.
#include "display/DisplayList.h"
#include "display/GpuSoftwarePaint.h"
#include "display/SObject.h"
#include "player/CorePlayer.h"
#include "render/gpu/interface/GLRenderInterface.h"
#include "render/gpu/text/GlyphAtlas.h"
#include "render/software/TransformRecord.h"

namespace {

// The stage behind content that set no colour.
constexpr uint32_t kGpuDefaultBackground = 0xFFFFFF;

}  // namespace

bool DisplayList::updateScreenGpu(GLRenderInterface& ri, const SRECT* rects, int32_t count) {
    GLRenderTargetProvider* provider = ri.stageProvider();
    if (provider == nullptr)
        return false;
    ri.setAntialiasScale(antialiasFactor());
    const uint32_t background = m_backgroundColor < 0 ? kGpuDefaultBackground : uint32_t(m_backgroundColor);
    if (!ri.beginStagePass(*provider, rects, count, 0xFF000000u | background))
        return false;
    TransformRecord root(m_displayMatrix.form());
    root.matrix = m_displayMatrix;
    GpuSoftwarePaint paint(*this);
    m_gpuSoftwarePaint = &paint;
    m_root->renderChildGpu(ri, root, BlendModeStack{});
    m_gpuSoftwarePaint = nullptr;
    drawFocusRectGpu(ri);
    GlyphAtlas& atlas = ri.glyphAtlas();
    atlas.flush(ri);
    ri.endPass();
    atlas.endFrame();
    return true;
}
