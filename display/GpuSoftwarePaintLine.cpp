// A text line in gpu mode: its glyphs painted by the software rasterizer,
// as the cpu mode paints them, and drawn as a texture quad; its grey glyph
// runs drawn over it through the glyph atlas, as text fields' are.
#include <algorithm>

#include "display/CoveringPixels.h"
#include "display/DisplayList.h"
#include "display/GpuSoftwarePaint.h"
#include "display/NodeRenderCache.h"
#include "display/SObject.h"
#include "render/gpu/interface/GLRenderInterface.h"
#include "render/gpu/interface/GpuSurfaceTargets.h"
#include "render/gpu/text/GlyphAtlas.h"
#include "render/software/Canvas.h"
#include "render/software/Rasterizer.h"
#include "render/software/RenderSurface.h"
#include "render/software/TransformRecord.h"
#include "text/engine/script/TextLineDrawing.h"

namespace {

constexpr int32_t kLinePaintEverywhere = 1 << 22;
const SRECT kLinePaintEverywhereRect{-kLinePaintEverywhere, kLinePaintEverywhere, -kLinePaintEverywhere, kLinePaintEverywhere};

}  // namespace

bool GpuSoftwarePaint::drawTextLine(SObject& node, GLRenderInterface& ri, const TransformRecord& state,
                                    const BlendModeStack* blends) {
    GLRenderTarget* target = ri.currentTarget();
    SRECT ink;
    if (target == nullptr || !PlayerScript::textLineInkBounds(node, ink))
        return false;
    if (ink.isEmpty())
        return true;
    const int32_t factor = std::max(ri.antialiasScale(), 1);
    SRECT bounds;
    state.matrix.transformRect(ink, bounds);
    // Anti-aliased edges reach a pixel past the ink. Only what lies on the
    // target is painted.
    SRECT pixels = coveringPixels(bounds, factor);
    pixels.xmin = std::max(pixels.xmin - 1, 0);
    pixels.ymin = std::max(pixels.ymin - 1, 0);
    pixels.xmax = std::min(pixels.xmax + 1, target->width());
    pixels.ymax = std::min(pixels.ymax + 1, target->height());
    if (pixels.xmax <= pixels.xmin || pixels.ymax <= pixels.ymin)
        return true;
    const int32_t width = pixels.xmax - pixels.xmin, height = pixels.ymax - pixels.ymin;
    Canvas* canvas = canvasOf(width, height);
    if (canvas == nullptr)
        return false;
    if (!m_surface)
        m_surface.reset(new RenderSurface(m_list.renderHost(), nullptr, nullptr));
    Rasterizer& rasterizer = m_surface->rasterizer;
    const SRECT clip{0, width, 0, height};
    rasterizer.setup(canvas, &clip, factor);
    rasterizer.resetEdges();
    rasterizer.setDirtyRects(&kLinePaintEverywhereRect, 1);
    rasterizer.beginPaint(0, Rasterizer::kBackgroundErase, nullptr, 0);

    // The line's edges are built for this rasterizer, moved to the canvas's
    // corner; the colour transform is painted with them. Whatever the node
    // had built for another target goes first.
    TransformRecord inside(state.matrix.form());
    inside.copyFrom(state, nullptr);
    inside.matrix.tx -= pixels.xmin * factor;
    inside.matrix.ty -= pixels.ymin * factor;
    node.freeRenderCache();
    Rasterizer* outer = m_list.cacheRasterizer();
    m_list.setCacheRasterizer(&rasterizer);
    node.draw(inside, nullptr, false, false);
    m_list.setCacheRasterizer(outer);
    if (NodeRenderCache* cache = node.renderCache(); cache != nullptr && cache->edges.edges != nullptr)
        rasterizer.addShape(cache->edges.edges, cache->edges.colours, nullptr, nullptr);
    GlyphAtlas& atlas = ri.glyphAtlas();
    const bool atlasGlyphs = queueGreyGlyphRuns(node, atlas, pixels.xmin, pixels.ymin);
    rasterizer.finish();
    rasterizer.releaseFills();
    rasterizer.setup(nullptr, nullptr, 0);
    // Nothing built for the canvas outlives the paint.
    node.freeRenderCache();

    GpuSurfaceTargets& targets = ri.surfaceTargets();
    GpuSurfaceTarget* texture = targets.acquire(width, height);
    if (texture == nullptr)
        return false;
    texture->uploadRows(canvas->bits(), canvas->rowBytes(), width, height);
    GpuDrawState draw{};
    draw.blendStack = blends;
    const bool drawn = ri.drawTextureQuad(texture->texture(), texture->storageWidth(), texture->storageHeight(),
                                          clip, pixels, draw, false);
    targets.giveBack();
    if (atlasGlyphs) {
        ri.pushClipRect(pixels);
        ri.setGlyphBlend(blends, 1);
        atlas.flush(ri);
        ri.popClip();
    }
    return drawn;
}
