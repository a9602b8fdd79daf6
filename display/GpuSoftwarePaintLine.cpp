// A text line in gpu mode: its device text painted into the line's own
// bitmap, its other glyphs into the paint's canvas, each by the software
// rasterizer as the cpu mode paints them and drawn as a texture quad; its
// grey glyph runs drawn over them through the glyph atlas, as text fields'
// are.
#include <algorithm>

#include "display/CoveringPixels.h"
#include "display/DisplayList.h"
#include "display/GpuSoftwarePaint.h"
#include "display/NodeRenderCache.h"
#include "display/SObject.h"
#include "player/CorePlayer.h"
#include "render/gpu/interface/GLRenderInterface.h"
#include "render/gpu/interface/GpuSurfaceTargets.h"
#include "render/gpu/text/GlyphAtlas.h"
#include "render/software/Canvas.h"
#include "render/software/Rasterizer.h"
#include "render/software/RenderSurface.h"
#include "render/software/TransformRecord.h"
#include "text/engine/script/LineBitmap.h"
#include "text/engine/script/TextLineDrawing.h"
#include "text/engine/script/TextLineObject.h"
#include "text/engine/script/TextLineOutlines.h"

namespace {

constexpr int32_t kLinePaintEverywhere = 1 << 22;
const SRECT kLinePaintEverywhereRect{-kLinePaintEverywhere, kLinePaintEverywhere, -kLinePaintEverywhere, kLinePaintEverywhere};

}  // namespace

bool GpuSoftwarePaint::paintLinePass(SObject& node, Canvas& canvas, const TransformRecord& state,
                                     const SRECT& pixels, int32_t factor, PlayerScript::LinePass pass,
                                     GlyphAtlas* atlas) {
    if (!m_surface)
        m_surface.reset(new RenderSurface(m_list.renderHost(), nullptr, nullptr));
    Rasterizer& rasterizer = m_surface->rasterizer;
    const SRECT clip{0, pixels.xmax - pixels.xmin, 0, pixels.ymax - pixels.ymin};
    rasterizer.setup(&canvas, &clip, factor);
    rasterizer.resetEdges();
    rasterizer.setDirtyRects(&kLinePaintEverywhereRect, 1);
    rasterizer.beginPaint(0, Rasterizer::kBackgroundErase, nullptr, 0);

    // The pass's edges are built for this rasterizer, moved to the canvas's
    // corner; the colour transform is painted with them. Whatever the node
    // had built for another target goes first.
    TransformRecord inside(state.matrix.form());
    inside.copyFrom(state, nullptr);
    inside.matrix.tx -= pixels.xmin * factor;
    inside.matrix.ty -= pixels.ymin * factor;
    node.freeRenderCache();
    Rasterizer* outer = m_list.cacheRasterizer();
    m_list.setCacheRasterizer(&rasterizer);
    if (NodeRenderCache* cache = node.ensureRenderCache()) {
        cache->edges.renderTarget = &rasterizer;
        cache->edges.clipDepth = 0;
        PlayerScript::drawTextLineGlyphs(node, inside, cache->edges, pass);
    }
    m_list.setCacheRasterizer(outer);
    if (NodeRenderCache* cache = node.renderCache(); cache != nullptr && cache->edges.edges != nullptr)
        rasterizer.addShape(cache->edges.edges, cache->edges.colours, nullptr, nullptr);
    const bool atlasGlyphs = atlas != nullptr && queueGreyGlyphRuns(node, *atlas, pixels.xmin, pixels.ymin);
    rasterizer.finish();
    rasterizer.releaseFills();
    rasterizer.setup(nullptr, nullptr, 0);
    // Nothing built for the canvas outlives the paint.
    node.freeRenderCache();
    return atlasGlyphs;
}

bool GpuSoftwarePaint::drawCanvasQuad(GLRenderInterface& ri, const Canvas& canvas, const SRECT& pixels,
                                      const BlendModeStack* blends) {
    const int32_t width = pixels.xmax - pixels.xmin, height = pixels.ymax - pixels.ymin;
    GpuSurfaceTargets& targets = ri.surfaceTargets();
    GpuSurfaceTarget* texture = targets.acquire(width, height);
    if (texture == nullptr)
        return false;
    texture->uploadRows(canvas.bits(), canvas.rowBytes(), width, height);
    GpuDrawState draw{};
    draw.blendStack = blends;
    const SRECT source{0, width, 0, height};
    const bool drawn = ri.drawTextureQuad(texture->texture(), texture->storageWidth(), texture->storageHeight(),
                                          source, pixels, draw, false);
    targets.giveBack();
    return drawn;
}

bool GpuSoftwarePaint::drawTextLine(SObject& node, GLRenderInterface& ri, const TransformRecord& state,
                                    const BlendModeStack* blends) {
    using PlayerScript::LinePass;
    GLRenderTarget* target = ri.currentTarget();
    PlayerScript::TextLineObject* line = PlayerScript::textLineOf(node);
    SRECT ink;
    if (target == nullptr || line == nullptr || !PlayerScript::textLineInkBounds(node, ink))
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

    // Device text first, into the line's own bitmap, which the player's
    // bitmap cache counts and may drop between frames.
    // Both canvases are had before anything is drawn: without one the line
    // is drawn another way, whole.
    const bool devicePass = PlayerScript::textLineHasPass(node, LinePass::kDeviceText);
    const bool embeddedPass = PlayerScript::textLineHasPass(node, LinePass::kEmbedded);
    Canvas* canvas = embeddedPass ? canvasOf(width, height) : nullptr;
    CorePlayer* player = m_list.player();
    Canvas* own = devicePass && player != nullptr ? line->ownBitmap().prepare(player->bitmapCache(), width, height)
                                                  : nullptr;
    if ((embeddedPass && canvas == nullptr) || (devicePass && own == nullptr))
        return false;
    bool drawn = true;
    if (devicePass) {
        paintLinePass(node, *own, state, pixels, factor, LinePass::kDeviceText, nullptr);
        drawn = drawCanvasQuad(ri, *own, pixels, blends);
    }
    if (!embeddedPass)
        return drawn;
    GlyphAtlas& atlas = ri.glyphAtlas();
    const bool atlasGlyphs = paintLinePass(node, *canvas, state, pixels, factor, LinePass::kEmbedded, &atlas);
    drawn = drawCanvasQuad(ri, *canvas, pixels, blends) && drawn;
    if (atlasGlyphs) {
        ri.pushClipRect(pixels);
        ri.setGlyphBlend(blends, 1);
        atlas.flush(ri);
        ri.popClip();
    }
    return drawn;
}
