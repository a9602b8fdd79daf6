#include "display/GpuSoftwarePaint.h"

#include <algorithm>

#include "display/CoveringPixels.h"
#include "display/DisplayList.h"
#include "display/SObject.h"
#include "player/view/View.h"
#include "render/gpu/interface/GLRenderInterface.h"
#include "render/gpu/interface/GpuSurfaceTargets.h"
#include "render/gpu/text/GlyphAtlas.h"
#include "render/software/GlyphRunList.h"
#include "render/software/RColor.h"
#include "display/NodeRenderCache.h"
#include "render/software/Canvas.h"
#include "render/software/Rasterizer.h"
#include "render/software/RenderSurface.h"
#include "render/software/TransformRecord.h"
#include "text/field/RichEdit.h"
#include "text/field/device/GpuTextRuns.h"

namespace {

// A software surface that draws into the render pass's texture.
constexpr uint32_t kPaintCanvasFlags = 0x4100;
constexpr int32_t kPaintEverywhere = 1 << 22;
const SRECT kPaintEverywhereRect{-kPaintEverywhere, kPaintEverywhere, -kPaintEverywhere, kPaintEverywhere};

// Hands glyph images to the atlas moved from the paint's canvas onto the
// target.
class MovedGlyphs final : public GlyphImageDrawer {
public:
    MovedGlyphs(GlyphAtlas& atlas, int32_t dx, int32_t dy) : m_atlas(atlas), m_dx(dx), m_dy(dy) {}
    void drawGlyph(GlyphImage* image, int32_t x0, int32_t x1, int32_t y0, int32_t y1, uint32_t argb) override {
        m_atlas.drawGlyph(image, x0 + m_dx, x1 + m_dx, y0 + m_dy, y1 + m_dy, argb);
        queued = true;
    }
    bool queued = false;

private:
    GlyphAtlas& m_atlas;
    const int32_t m_dx, m_dy;
};

}  // namespace

bool GpuSoftwarePaint::queueGreyGlyphRuns(SObject& node, GlyphAtlas& atlas, int32_t dx, int32_t dy) {
    NodeRenderCache* cache = node.renderCache();
    if (cache == nullptr)
        return false;
    MovedGlyphs moved(atlas, dx, dy);
    for (RColor* fill = cache->edges.colours; fill != nullptr; fill = fill->chainNext) {
        if (fill->fillType() != FillType::GreyGlyphs || fill->glyphRuns() == nullptr)
            continue;
        fill->glyphRuns()->drawGpu(moved);
        fill->glyphRuns()->clear();
    }
    return moved.queued;
}

GpuSoftwarePaint::GpuSoftwarePaint(DisplayList& list) : m_list(list) {}

GpuSoftwarePaint::~GpuSoftwarePaint() {
    if (m_canvas != nullptr && m_canvas->lockCount() > 0)
        m_canvas->unlock(0);
}

Canvas* GpuSoftwarePaint::canvasOf(int32_t width, int32_t height) {
    if (m_canvas != nullptr && m_canvas->width() >= width && m_canvas->height() >= height)
        return m_canvas.get();
    if (m_canvas != nullptr && m_canvas->lockCount() > 0)
        m_canvas->unlock(0);
    m_canvas.reset();
    coreplayer::View* view = m_list.view();
    if (view == nullptr)
        return nullptr;
    const int32_t w = std::max(width, 64), h = std::max(height, 64);
    std::unique_ptr<Canvas> canvas = view->createSurface(w, h, kCanvasFormat8888, kPaintCanvasFlags);
    if (canvas == nullptr || !canvas->hasPixels() || !canvas->lock(nullptr, 0))
        return nullptr;
    m_canvas = std::move(canvas);
    return m_canvas.get();
}

bool GpuSoftwarePaint::drawEditText(SObject& node, GLRenderInterface& ri, const TransformRecord& state,
                                    const BlendModeStack* blends) {
    GLRenderTarget* target = ri.currentTarget();
    RichEdit* field = node.editText();
    if (target == nullptr || field == nullptr)
        return false;
    const int32_t factor = std::max(ri.antialiasScale(), 1);
    SRECT bounds;
    node.subtreeBounds(state.matrix, bounds, false);
    if (bounds.isEmpty())
        return true;
    // Only what lies on the target is painted.
    SRECT pixels = coveringPixels(bounds, factor);
    pixels.xmin = std::max(pixels.xmin, 0);
    pixels.ymin = std::max(pixels.ymin, 0);
    pixels.xmax = std::min(pixels.xmax, target->width());
    pixels.ymax = std::min(pixels.ymax, target->height());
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
    rasterizer.setDirtyRects(&kPaintEverywhereRect, 1);
    rasterizer.beginPaint(0, Rasterizer::kBackgroundErase, nullptr, 0);

    // The field's edges are built for this rasterizer, moved to the
    // canvas's corner; the colour transform is painted with them.
    TransformRecord inside(state.matrix.form());
    inside.copyFrom(state, nullptr);
    inside.matrix.tx -= pixels.xmin * factor;
    inside.matrix.ty -= pixels.ymin * factor;
    // Runs of platform fonts are kept aside and drawn over the pixels
    // from the device's string cache.
    GpuTextRuns deviceRuns;
    Rasterizer* outer = m_list.cacheRasterizer();
    m_list.setCacheRasterizer(&rasterizer);
    field->device().setGpuTextRuns(&deviceRuns);
    node.renderEditText(rasterizer, inside, nullptr);
    field->device().setGpuTextRuns(nullptr);
    m_list.setCacheRasterizer(outer);
    // Grey glyph runs go to the glyph atlas and are drawn over the pixels.
    GlyphAtlas& atlas = ri.glyphAtlas();
    const bool atlasGlyphs = queueGreyGlyphRuns(node, atlas, pixels.xmin, pixels.ymin);
    rasterizer.finish();
    rasterizer.releaseFills();
    rasterizer.setup(nullptr, nullptr, 0);
    // Nothing built for the canvas outlives the paint.
    node.freeRenderCache();
    field->releaseRenderCaches();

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
        // Glyphs show only inside the field's view (a field without one
        // has no glyphs).
        SRECT view = field->viewRect();
        SRECT clipped = pixels;
        if (!view.isEmpty()) {
            SRECT mapped = SRECT::empty();
            for (const SPOINT corner : {SPOINT{view.xmin, view.ymin}, SPOINT{view.xmax, view.ymin},
                                        SPOINT{view.xmin, view.ymax}, SPOINT{view.xmax, view.ymax}}) {
                SPOINT at;
                state.matrix.transformPoint(corner, at);
                srectUnionPoint(mapped, at);
            }
            srectIntersect(clipped, coveringPixels(mapped, factor), pixels);
        }
        if (clipped.isEmpty())
            clipped = SRECT{pixels.xmin, pixels.xmin, pixels.ymin, pixels.ymin};
        ri.pushClipRect(clipped);
        ri.setGlyphBlend(blends, 1);
        atlas.flush(ri);
        ri.popClip();
    }
    if (drawn && !deviceRuns.runs.empty()) {
        Canvas* scratch = textScratch(ri, target->width(), target->height());
        if (scratch != nullptr && scratch->lock(nullptr, 0)) {
            field->device().drawGpuTextRuns(ri, *scratch, deviceRuns, pixels.xmin, pixels.ymin, pixels, blends);
            scratch->unlock(0);
        }
    }
    return drawn;
}

Rasterizer* GpuSoftwarePaint::glyphRunRasterizer(GLRenderInterface& ri) {
    Canvas* canvas = canvasOf(1, 1);
    if (canvas == nullptr)
        return nullptr;
    if (!m_surface)
        m_surface.reset(new RenderSurface(m_list.renderHost(), nullptr, nullptr));
    Rasterizer& rasterizer = m_surface->rasterizer;
    const SRECT clip{0, canvas->width(), 0, canvas->height()};
    rasterizer.setup(canvas, &clip, std::max(ri.antialiasScale(), 1));
    return &rasterizer;
}

Canvas* GpuSoftwarePaint::textScratch(GLRenderInterface& ri, int32_t width, int32_t height) {
    std::unique_ptr<Canvas>& scratch = ri.textScratch();
    if (scratch != nullptr && scratch->width() >= width && scratch->height() >= height)
        return scratch.get();
    coreplayer::View* view = m_list.view();
    if (view == nullptr || width <= 0 || height <= 0)
        return nullptr;
    // Never smaller than before: the caches' budgets stay.
    if (scratch != nullptr) {
        width = std::max(width, scratch->width());
        height = std::max(height, scratch->height());
    }
    std::unique_ptr<Canvas> made = view->createSurface(width, height, kCanvasFormat8888, kPaintCanvasFlags);
    if (made == nullptr || !made->hasPixels())
        return nullptr;
    scratch = std::move(made);
    return scratch.get();
}
