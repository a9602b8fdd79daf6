// The frame update pass: the dirty pass over the tree, then the drawing of
// each merged dirty rectangle into the platform view's stage canvas, and
// the presentation list the platform reads.
#include <algorithm>
#include <cstdint>

#include "display/DisplayList.h"
#include "display/DeviceTextScope.h"
#include "display/SObject.h"
#include "display/StageSurface.h"
#include "display/edges/ShapeEdges.h"
#include "player/CorePlayer.h"
#include "player/view/View.h"
#include "render/software/Canvas.h"
#include "render/software/TransformRecord.h"
#include "render/software/kernels/BitmapSamplingChoice.h"

namespace {

// The stage behind content that set no colour.
constexpr uint32_t kDefaultBackground = 0xFFFFFF;

int64_t dirtyArea(const SRECT& r) {
    return int64_t(r.xmax - r.xmin) * int64_t(r.ymax - r.ymin);
}

// Sub-pixels to pixels: an arithmetic shift for the factors 2, 4, 8 and 16.
SRECT toPixels(const SRECT& r, int32_t factor) {
    if (factor <= 1)
        return r;
    const int shift = factor == 2 ? 1 : factor == 4 ? 2 : factor == 8 ? 3 : 4;
    return {r.xmin >> shift, r.xmax >> shift, r.ymin >> shift, r.ymax >> shift};
}

int32_t antialiasFactorOf(const DisplayList& list) {
    return list.camera().factor > 0 ? list.camera().factor : 1;
}

}  // namespace

void DisplayList::calcDirty() {
    SObject* root = m_root;
    if (root->hasFlag(SObject::kNeedsRedraw) || root->hasFlag(SObject::kDescendantChanged)) {
        // The hit cache trusts these marks to say the tree is unchanged
        // since its search; the pass consumes them, so it forgets the cache.
        invalidateHitCache();
        root->updateDirty(m_displayMatrix, nullptr, false, true);
    }
    calcContentRegions();
}

void DisplayList::render() {
    m_rendering = true;
    calcDirty();
    followFocusOwner();
    RasterTarget* surface = stageSurface();
    const int32_t factor = antialiasFactorOf(*this);
    coreplayer::View* view = m_view;
    if (view != nullptr && view->prepare(factor) != 1) {
        // Whatever the canvas holds is stale: all of it next time.
        surface->invalidateAll();
        m_rendering = false;
        return;
    }
    int32_t drawn = 0;
    DisplayContext* context = view != nullptr ? view->existingDisplayContext() : nullptr;
    GLRenderInterface* gpu = context != nullptr ? context->renderInterface() : nullptr;
    if (surface->dirtyCount() > 0 && view != nullptr && view->canvas() != nullptr) {
        // A screen that does not keep the last frame is drawn whole.
        if (gpu != nullptr && !context->retainsContents())
            surface->invalidateAll();
        surface->resolveDirtyOverlaps();
        SRECT rects[RasterTarget::kMaxDirtyRects];
        int32_t count = 0;
        for (int32_t i = 0; i < surface->dirtyCount(); i++) {
            const SRECT pixels = toPixels(surface->dirtyRect(i), factor);
            if (pixels.xmin < pixels.xmax && pixels.ymin < pixels.ymax)
                rects[count++] = pixels;
        }
        if (gpu != nullptr) {
            // One pass draws them all: the render interface clears each to
            // the stage colour and keeps the draws inside them.
            if (count > 0 && !m_player->contentError() && updateScreenGpu(*gpu, rects, count)) {
                for (int32_t i = 0; i < count; i++)
                    addPresentRect(rects[i]);
                drawn = count;
            }
        } else {
            for (int32_t i = 0; i < count && !m_player->contentError(); i++) {
                updateScreen(&rects[i], 1);
                addPresentRect(rects[i]);
                drawn++;
            }
        }
    }
    surface->clearDirtyRects();
    if (view != nullptr)
        view->finish(drawn > 0);
    m_rendering = false;
}

void DisplayList::updateScreen(const SRECT* rects, int32_t count) {
    coreplayer::View* view = m_view;
    Canvas* canvas = view != nullptr ? view->canvas() : nullptr;
    if (canvas == nullptr || count <= 0)
        return;
    coreplayer::ViewLayerManager& layers = view->layerManager();
    CriticalSectionHolder hold(&layers.lock);
    // The canvas's last unlock reaches GL.
    DisplayContext* context = view->existingDisplayContext();
    const DisplayGPULockHolder gpu(context != nullptr ? &context->gpuLock() : nullptr,
                                   DisplayGPULock::kTagStageUpdate, nullptr);
    layers.drawing = true;
    layers.layerDrawn = false;

    SRECT bounds = SRECT::empty();
    for (int32_t i = 0; i < count; i++)
        srectUnion(bounds, rects[i]);
    if (canvas->lock(&bounds, 0)) {
        const int32_t factor = antialiasFactorOf(*this);
        Rasterizer& rasterizer = static_cast<StageSurface*>(stageSurface())->rasterizer;
        rasterizer.setup(canvas, &bounds, factor);
        rasterizer.qualityFlags = uint8_t((m_noBitmapSmoothing ? 0 : kQualitySmoothing) |
                                          (m_bestQualityRaster ? kQualityHigherPrecision : 0));
        rasterizer.resetEdges();
        rasterizer.setDirtyRects(rects, count);
        const uint32_t background = m_backgroundColor < 0 ? kDefaultBackground : uint32_t(m_backgroundColor);
        rasterizer.beginPaint(background & 0xFFFFFF, Rasterizer::kBackgroundSolid, nullptr, 0);

        TransformRecord stage(m_displayMatrix.form());
        stage.matrix = m_displayMatrix;
        DeviceTextScope textScope(canvas, bounds);
        m_root->renderChild(rasterizer, stage, nullptr, m_allowsDeviceFonts ? &textScope : nullptr, nullptr,
                            nullptr);
        if (!m_player->contentError()) {
            // The overlays' edges and fills live until the paint is done.
            NodeEdges focusFrame(renderHost());
            NodeEdges outline(renderHost());
            drawFocusRect(focusFrame, rasterizer, *stageSurface());
            if (m_showRedrawRegions) {
                const SRECT painted{bounds.xmin * factor, bounds.xmax * factor, bounds.ymin * factor,
                                    bounds.ymax * factor};
                drawOutline(outline, rasterizer, painted);
            }
            rasterizer.finish();
        }
        rasterizer.releaseFills();
        // The canvas may go before the next frame: nothing keeps it.
        rasterizer.setup(nullptr, nullptr, 0);
        canvas->unlock(0);
    }
    layers.drawing = false;
}

void DisplayList::addPresentRect(const SRECT& rect) {
    if (m_presentCount == kMaxPresentRects) {
        // The pair whose union wastes least becomes one.
        int32_t bestI = 0;
        int32_t bestK = 1;
        int64_t bestWaste = INT64_MAX;
        for (int32_t i = 0; i < m_presentCount; i++) {
            for (int32_t k = i + 1; k < m_presentCount; k++) {
                SRECT both = m_presentRects[i];
                srectUnion(both, m_presentRects[k]);
                const int64_t waste = dirtyArea(both) - dirtyArea(m_presentRects[i]) - dirtyArea(m_presentRects[k]);
                if (waste < bestWaste) {
                    bestWaste = waste;
                    bestI = i;
                    bestK = k;
                }
            }
        }
        srectUnion(m_presentRects[bestI], m_presentRects[bestK]);
        m_presentRects[bestK] = m_presentRects[--m_presentCount];
    }
    SRECT clipped = rect;
    if (m_view != nullptr) {
        const SRECT visible = m_view->getVisibleRect();
        if (!visible.isEmpty())
            srectIntersect(clipped, rect, visible);
    }
    if (clipped.isEmpty() || clipped.xmin >= clipped.xmax || clipped.ymin >= clipped.ymax)
        return;
    m_presentRects[m_presentCount++] = clipped;
}
