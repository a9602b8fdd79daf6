#include "display/NodeCacheSurface.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <string>

#include "content/SCharacter.h"
#include "display/DeviceTextScope.h"
#include "display/DisplayList.h"
#include "display/NodeCacheSurfaceItem.h"
#include "display/SObject.h"
#include "display/SObjectAuxiliaryData.h"
#include "display/SObjectDraw.h"
#include "display/edges/RectEdges.h"
#include "display/filters/DisplayFilter.h"
#include "display/filters/FilterChain.h"
#include "display/filters/FilterList.h"
#include "display/filters/FilterSurfaces.h"
#include "display/geometry/FixedPoint.h"
#include "display/geometry/PerspectiveProjectionRecord.h"
#include "display/geometry/Transform3DRecord.h"
#include "player/CorePlayer.h"
#include "player/util/IntegerClamps.h"
#include "player/view/View.h"
#include "render/software/Canvas.h"
#include "render/software/RasterTarget.h"
#include "render/software/Rasterizer.h"
#include "render/software/RenderHost.h"
#include "render/software/RenderSurface.h"
#include "render/software/RenderThreadPool.h"
#include "render/software/SurfacePixels.h"
#include "render/software/TransformRecord.h"

namespace {

// Creation flags of a cached bitmap's canvas: a software canvas is allowed.
constexpr uint32_t kCacheCanvasFlags = 0x4100;
// Every node of a subtree drawn into its bitmap meets this dirty area
// (pixels; the rasterizer scales it by at most 16).
constexpr int32_t kEverywhere = 1 << 22;
// Bitmap positions are 16.16 pixels.
constexpr int32_t kMaxPixelCoordinate = 32767;
const SRECT kEverywhereRect{-kEverywhere, kEverywhere, -kEverywhere, kEverywhere};

bool samePlacement(const SRECT& x, const SRECT& y) {
    return x.xmin == y.xmin && x.xmax == y.xmax && x.ymin == y.ymin && x.ymax == y.ymax;
}

// The fill's inverse for a bitmap placed by `toStage` (bitmap sub-pixels to
// stage sub-pixels): stage pixels to bitmap pixels, both 16.16.
MATRIX stagePixelsToBitmap(const MATRIX& toStage, int32_t factor) {
    const double a = toStage.getA(), b = toStage.getB(), c = toStage.getC(), d = toStage.getD();
    const double tx = double(toStage.tx) / factor, ty = double(toStage.ty) / factor;
    MATRIX inverse;
    inverse.setIdentity(MatrixForm::Fixed);
    const double det = a * d - b * c;
    if (det == 0)
        return inverse;
    const double ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    const auto fixed = [](double value) { return roundToInt32(value * 65536.0); };
    inverse.a.fixed = fixed(ia);
    inverse.b.fixed = fixed(ib);
    inverse.c.fixed = fixed(ic);
    inverse.d.fixed = fixed(id);
    inverse.tx = fixed(-(ia * tx + ic * ty));
    inverse.ty = fixed(-(ib * tx + id * ty));
    return inverse;
}

// Text is costly to lay out and draw again: its cached pixels stay.
bool isTextKind(const SCharacter* character) {
    return character != nullptr && RenderSurface::isTextKind(character->kind());
}

// Whether the colour transform only lowers alpha: then it is applied when
// the bitmap is painted, and a new alpha does not redraw the bitmap.
bool onlyLowersAlpha(const ColorTransform& t) {
    return t.alphaMultiplier >= 0 && t.alphaMultiplier <= 256 && t.redMultiplier == 256 &&
           t.greenMultiplier == 256 && t.blueMultiplier == 256 && t.alphaOffset == 0 && t.redOffset == 0 &&
           t.greenOffset == 0 && t.blueOffset == 0;
}

// Whether a change of the node itself may change what it draws: a shape's
// outline is fixed, so only its matrix or colour changed.
bool drawsChangingContent(const SCharacter* character) {
    return character == nullptr || character->kind() != SCharacter::kShape;
}

int32_t floorDiv(int32_t value, int32_t divisor) {
    return int32_t(floorDivide(value, divisor));
}

int32_t ceilDiv(int32_t value, int32_t divisor) {
    return int32_t(-floorDivide(-int64_t(value), divisor));
}

// The subtree's render caches were built for the bitmap's matrix: a hit
// test or a later uncached draw builds them again for the stage.
void freeSubtreeCaches(SObject& node) {
    node.freeRenderCache();
    for (SObject* child = node.firstChild(); child != nullptr; child = child->nextSibling())
        freeSubtreeCaches(*child);
}

}  // namespace

void DirtyCacheChain::noteArea(const SRECT& area) const {
    for (const DirtyCacheChain* link = this; link != nullptr; link = link->outer)
        if (link->takesAreas)
            link->cache->noteInsideChange(area);
}

NodeCacheSurface::NodeCacheSurface(SObject& node) : m_node(node) {
    m_insideAreas.active = true;
    m_insideAreas.setSurfaceRect(kEverywhereRect);
}

NodeCacheSurface::~NodeCacheSurface() {
    // The fill holds a lock on the view, the view the canvas's pixels.
    m_bitmapFill.freeFillData();
    releaseCanvas();
}

void NodeCacheSurface::setOption(uint32_t option, bool on) {
    const uint32_t options = on ? m_options | option : m_options & ~option;
    if (options != m_options)
        m_stale = true;
    m_options = options;
}

void NodeCacheSurface::setBackground(uint32_t rgb) {
    rgb &= 0xFFFFFF;
    if (rgb != m_background)
        m_stale = true;
    m_background = rgb;
}

void NodeCacheSurface::setScrollRect(const SRECT* rect) {
    if (rect == nullptr) {
        setOption(kScrollRect, false);
        return;
    }
    // A new size draws the bitmap again; a new position moves its pixels
    // where it can (scrollPixels).
    const bool sameSize = (m_options & kScrollRect) != 0 &&
                          rect->xmax - rect->xmin == m_scrollRect.xmax - m_scrollRect.xmin &&
                          rect->ymax - rect->ymin == m_scrollRect.ymax - m_scrollRect.ymin;
    if (!sameSize)
        m_stale = true;
    m_options |= kScrollRect;
    m_scrollRect = *rect;
}

void NodeCacheSurface::noteInsideChange(const SRECT& area) {
    if (const RasterTarget* surface = m_node.renderSurface())
        m_insideAreas.setAntialiasFactor(surface->antialiasFactor());
    m_insideAreas.addDirtyRect(area, true);
}

bool NodeCacheSurface::mayPurge() const {
    if (m_redrawing || isTextKind(m_node.character()))
        return false;
    // A frame's paint may still read the canvas through the bitmap fill.
    const DisplayList* list = m_node.getDisplayList();
    return list == nullptr || !list->isRendering();
}

void NodeCacheSurface::setCacheMatrix(const MATRIX* matrix) {
    if (matrix == nullptr ? !m_hasCacheMatrix : m_hasCacheMatrix && matrix->sameBits(m_cacheMatrix))
        return;
    m_hasCacheMatrix = matrix != nullptr;
    if (matrix != nullptr)
        m_cacheMatrix = *matrix;
    m_stale = true;
}

void NodeCacheSurface::releaseCanvas() {
    m_item.reset();
    m_bitmapFill.freeFillData();
    if (m_bitmapEdges)
        m_bitmapEdges->clear();
    m_view.wrapCanvas(nullptr, 0, 0);
    if (m_canvas && m_canvasLocked)
        m_canvas->unlock(0);
    m_canvasLocked = false;
    m_canvas.reset();
    releaseFilterCanvas();
    m_placement.setEmpty();
    m_insideAreas.clearDirtyRects();
    m_stale = true;
}

void NodeCacheSurface::purgeCanvas() {
    const bool same = !m_stale;
    releaseCanvas();
    // Without a canvas the next draw redraws whole in any case.
    m_stale = !same;
}

MATRIX NodeCacheSurface::lockedPhase(const MATRIX& stageMatrix, int32_t factor) const {
    const MATRIX& drawn = m_drawnStage;
    if (!m_phaseKnown || m_stale || m_drawnFactor != factor || factor <= 1 ||
        stageMatrix.isFloat != drawn.isFloat || stageMatrix.a.fixed != drawn.a.fixed ||
        stageMatrix.b.fixed != drawn.b.fixed || stageMatrix.c.fixed != drawn.c.fixed ||
        stageMatrix.d.fixed != drawn.d.fixed)
        return stageMatrix;
    const auto nearest = [factor](int32_t to, int32_t from) {
        const int64_t move = int64_t(to) - from;
        const int64_t pixels =
            move >= 0 ? (move + factor / 2) / factor : -((-move + factor / 2 - 1) / factor);
        return int32_t(std::clamp<int64_t>(int64_t(from) + pixels * factor, INT32_MIN, INT32_MAX));
    };
    MATRIX locked = stageMatrix;
    locked.tx = nearest(stageMatrix.tx, drawn.tx);
    locked.ty = nearest(stageMatrix.ty, drawn.ty);
    return locked;
}

void NodeCacheSurface::noteChanges(SObject& node, const MATRIX& matrix, bool changed, bool ownChange,
                                   bool descendantChanged, bool visible, RasterTarget* target) {
    if (!changed && !descendantChanged)
        return;
    // Changes below report their areas (noteInsideChange), unless this node
    // changed too: then everything inside did, and the comparison of
    // matrices at the draw decides between moving and redrawing.
    if (changed && descendantChanged && caches()) {
        m_stale = true;
    } else if (ownChange && drawsChangingContent(node.character())) {
        // What the node draws itself may have changed. A shape, or a
        // container that draws nothing itself, keeps its bitmap: the draw
        // compares matrices and colour transforms.
        SRECT own;
        node.localBounds(true, own);
        if (!own.isEmpty())
            m_stale = true;
    }
    // A bitmap no longer wanted (caching and filters switched off) goes
    // now, whether or not the node is drawn again, and all it covered on
    // the stage is repainted: a filtered or transformed one reached beyond
    // the subtree's bounds, which the pass repaints for the node.
    if (!caches() && m_canvas) {
        if (target != nullptr && !m_lastStageBounds.isEmpty())
            target->addDirtyRect(m_lastStageBounds, true);
        m_lastStageBounds.setEmpty();
        releaseCanvas();
    }
    // The bitmap's old area is repainted. One placed through its matrix
    // may reach beyond the subtree's bounds by a part of its pixel: its
    // new area is added here too.
    if (target != nullptr && caches()) {
        if (!m_lastStageBounds.isEmpty())
            target->addDirtyRect(m_lastStageBounds, true);
        m_lastStageBounds.setEmpty();
        Placement next;
        const DisplayList* list = node.getDisplayList();
        const int32_t factor = list != nullptr ? std::max(list->camera().factor, 1) : 1;
        // A filtered bitmap reaches beyond the subtree's bounds, and a change
        // anywhere inside may change all of what it spreads over.
        const bool reaches = m_hasCacheMatrix || hasFilters();
        if (m_transform3D) {
            // A 3D node covers its projection.
            if (visible)
                m_lastStageBounds = projectedBounds(node, matrix);
            if (!m_lastStageBounds.isEmpty())
                target->addDirtyRect(m_lastStageBounds, true);
        } else if (visible && reaches && place(node, lockedPhase(matrix, factor), factor, false, next) &&
                   (next.transformed || hasFilters())) {
            m_lastStageBounds = next.stageBounds;
            target->addDirtyRect(m_lastStageBounds, true);
        }
    }
    // The background covers the whole subtree, beyond the node's own
    // bounds that the dirty pass puts on the list.
    if (target != nullptr && !m_lastScreenBounds.isEmpty())
        target->addDirtyRect(m_lastScreenBounds, true);
    m_lastScreenBounds.setEmpty();
    if ((m_options & kOpaqueBackground) != 0 && visible) {
        node.subtreeBounds(matrix, m_lastScreenBounds, false);
        if (target != nullptr && !m_lastScreenBounds.isEmpty())
            target->addDirtyRect(m_lastScreenBounds, true);
    }
}

bool NodeCacheSurface::bindHost(SObject& node) {
    if (m_host)
        return true;
    DisplayList* list = node.getDisplayList();
    if (list == nullptr)
        return false;
    m_host = list->sharedRenderHost();
    m_bitmapEdges = std::make_unique<NodeEdges>(*m_host);
    m_backgroundEdges = std::make_unique<NodeEdges>(*m_host);
    m_rasterizer = std::make_unique<Rasterizer>(*m_host);
    return true;
}

bool NodeCacheSurface::draw(SObject& node, Rasterizer& caller, const TransformRecord& state, RColor* clip,
                            const Scale9Transform* scale9) {
    // Caching switched off: the bitmaps go.
    if (!m_redrawing && !caches() && m_canvas)
        releaseCanvas();
    if (m_redrawing || (m_options == 0 && !caches()) || !bindHost(node))
        return false;
    // A grid lays its shapes out in stage space: such a node draws uncached.
    const bool caching = caches() && scale9 == nullptr && node.aux().scale9Grid.isEmpty();
    const int32_t factor = std::max(caller.aa(), 1);
    const MATRIX stage = caching ? lockedPhase(state.matrix, factor) : state.matrix;
    Placement placed;
    if (!place(node, stage, factor, !caching, placed))
        return caches();
    // A 3D node shows nothing of itself without its projection.
    if (m_transform3D && (!caching || !project3D(node, factor, state.matrix, placed)))
        return true;
    if (!caller.intersectsDirty(placed.stageBounds))
        return caches();
    if (caching) {
        if (bringUpToDate(node, caller, state, placed)) {
            m_drawnStage = stage;
            m_phaseKnown = true;
            if (m_transform3D)
                add3DBitmap(caller, state, clip);
            else
                addBitmap(caller, state, clip);
            node.setFlag(SObject::kDrawn, true);
            return true;
        }
    }
    if ((m_options & kOpaqueBackground) != 0)
        addBackground(node, caller, state, clip);
    return false;
}

bool NodeCacheSurface::place(SObject& node, const MATRIX& stageMatrix, int32_t factor, bool onStage,
                             Placement& out) const {
    out.transformed =
        !onStage && (m_hasCacheMatrix || m_transform3D) && caches() && !node.hasFlag(SObject::kIsMask);
    MATRIX drawn = stageMatrix;
    if (out.transformed) {
        // The cacheAsBitmapMatrix at the stage's scale: twips of the node
        // to the bitmap's sub-pixels, before its corner is taken off.
        const DisplayList* list = node.getDisplayList();
        if (list == nullptr)
            return false;
        MATRIX scale = list->getDisplayMatrix();
        scale.tx = scale.ty = 0;
        // A 3D node is drawn flat in its own orientation.
        MATRIX cache = m_cacheMatrix;
        if (m_transform3D)
            cache.setIdentity(MatrixForm::Float);
        MATRIX::concat(cache, scale, drawn);
    }
    SRECT bounds;
    node.subtreeBounds(drawn, bounds, false,
                       m_transform3D ? SObject::Bounds3D::kWithout3DChildren : SObject::Bounds3D::kProjected);
    if (bounds.isEmpty())
        return false;
    out.pixels = {floorDiv(bounds.xmin, factor), ceilDiv(bounds.xmax, factor), floorDiv(bounds.ymin, factor),
                  ceilDiv(bounds.ymax, factor)};
    out.surfaceMatrix = drawn;
    out.surfaceMatrix.tx -= out.pixels.xmin * factor;
    out.surfaceMatrix.ty -= out.pixels.ymin * factor;
    const SRECT own{0, out.pixels.xmax - out.pixels.xmin, 0, out.pixels.ymax - out.pixels.ymin};
    out.filterRect = own;
    out.filterScale = filterScaleOf(node, factor);
    const bool filtered = !onStage && hasFilters();
    if (filtered) {
        out.filterRect = filterChainBounds(*node.filters(), own, own, 1, out.filterScale);
        if (out.filterRect.isEmpty())
            return false;
    }
    if (!out.transformed) {
        out.stageBounds = bounds;
        if (filtered) {
            const SRECT& f = out.filterRect;
            out.stageBounds = {(out.pixels.xmin + f.xmin) * factor, (out.pixels.xmin + f.xmax) * factor,
                               (out.pixels.ymin + f.ymin) * factor, (out.pixels.ymin + f.ymax) * factor};
        }
        return true;
    }
    // Bitmap sub-pixels back to the node, then onto the stage.
    MATRIX toNode;
    if (!out.surfaceMatrix.invert(toNode, MatrixForm::Float))
        return false;
    MATRIX stage = stageMatrix;
    MATRIX::concat(toNode, stage, out.toStage);
    const SRECT& f = out.filterRect;
    const SRECT area{f.xmin * factor, f.xmax * factor, f.ymin * factor, f.ymax * factor};
    out.toStage.transformRect(area, out.stageBounds);
    return !out.stageBounds.isEmpty();
}

namespace {

bool fitsCanvasLimits(int32_t width, int32_t height) {
    return width >= 1 && height >= 1 && width <= NodeCacheSurface::kMaxSide &&
           height <= NodeCacheSurface::kMaxSide && int64_t(width) * height <= NodeCacheSurface::kMaxPixels;
}

bool withinPixelCoordinates(const SRECT& pixels) {
    return pixels.xmin >= -kMaxPixelCoordinate && pixels.xmax <= kMaxPixelCoordinate &&
           pixels.ymin >= -kMaxPixelCoordinate && pixels.ymax <= kMaxPixelCoordinate;
}

bool sameFilterScale(FilterScale x, FilterScale y) {
    return x.x == y.x && x.y == y.y;
}

}  // namespace

bool NodeCacheSurface::bringUpToDate(SObject& node, Rasterizer& caller, const TransformRecord& state,
                                     const Placement& place) {
    const SRECT& pixels = place.pixels;
    const int32_t width = pixels.xmax - pixels.xmin;
    const int32_t height = pixels.ymax - pixels.ymin;
    const SRECT& filterRect = place.filterRect;
    if (!fitsCanvasLimits(width, height) ||
        !fitsCanvasLimits(filterRect.xmax - filterRect.xmin, filterRect.ymax - filterRect.ymin)) {
        // Drawn uncached: the bitmaps of an earlier size go.
        warnTooLarge(node, filterRect);
        if (m_canvas)
            releaseCanvas();
        return false;
    }
    m_sizeWarned = false;
    if (!withinPixelCoordinates(pixels) ||
        !withinPixelCoordinates(srectMoved(filterRect, pixels.xmin, pixels.ymin)))
        return false;
    const int32_t factor = std::max(caller.aa(), 1);
    // The node in the bitmap's sub-pixels: a whole-pixel move leaves it
    // as it was.
    const MATRIX& surfaceMatrix = place.surfaceMatrix;
    // Drawn for the stage, or into an enclosing node's bitmap.
    const DisplayList* list = node.getDisplayList();
    const bool onStage = list == nullptr || list->cacheRasterizer() == nullptr;
    // Alpha alone is applied when the bitmap is painted, unless the bitmap
    // holds an opaque background or serves as a mask.
    const bool alphaAtPaint = onlyLowersAlpha(state.colorTransform) && (m_options & kOpaqueBackground) == 0 &&
                              !node.hasFlag(SObject::kIsMask);
    const ColorTransform baked = alphaAtPaint ? ColorTransform() : state.colorTransform;
    m_paintColour = alphaAtPaint ? state.colorTransform : ColorTransform();
    // With filters the colour transform applies to their output.
    const bool filtered = hasFilters();
    const ColorTransform drawnColour = filtered ? ColorTransform() : baked;
    NodeCacheSurface* mask = maskSurface(node, caller);
    const bool sameMask =
        mask == m_maskUsed && (mask == nullptr || (mask->m_redrawCount == m_maskRedrawCount &&
                                                   samePlacement(mask->paintedPlacement(), m_maskPlacement)));
    const bool sameSize = !m_placement.isEmpty() && m_placement.xmax - m_placement.xmin == width &&
                          m_placement.ymax - m_placement.ymin == height;
    const bool sameFilters = !filtered || (m_filterCanvas && samePlacement(filterRect, m_filterRect) &&
                                           sameFilterScale(place.filterScale, m_filterScale));
    const bool current = m_canvas && !m_stale && sameSize && sameMask && sameFilters &&
                         m_drawnFactor == factor && m_drawnMatrix.sameBits(surfaceMatrix) &&
                         sameColorTerms(m_drawnColour, baked);
    SRECT areas[RasterTarget::kMaxDirtyRects];
    int32_t count = 0;
    bool whole = false;
    if (!current) {
        if (!ensureCanvas(node, width, height))
            return false;
        redraw(node, factor, drawnColour, surfaceMatrix, nullptr);
        whole = true;
    } else if ((m_options & kScrollRect) != 0 &&
               (m_scrollRect.xmin != m_drawnScroll.x || m_scrollRect.ymin != m_drawnScroll.y)) {
        // Areas noted inside were noted for the old position; a bitmap mask
        // stays where the content moves from.
        count = -1;
        if (m_insideAreas.dirtyCount() == 0 && mask == nullptr && onStage && !place.transformed)
            count = scrollPixels(node, factor, drawnColour, surfaceMatrix, areas);
        if (count < 0) {
            redraw(node, factor, drawnColour, surfaceMatrix, nullptr);
            whole = true;
            count = 0;
        } else if (filtered) {
            // The filters' output is not moved: it is made again.
            areas[0] = {0, width, 0, height};
            count = 1;
        }
    } else if (m_insideAreas.dirtyCount() > 0) {
        // The areas were noted on the stage where the bitmap stood: a move
        // with them, a bitmap placed through its matrix or one drawn into
        // an enclosing bitmap (placed in that bitmap's pixels) redraws whole.
        if (place.transformed || !onStage || !samePlacement(pixels, m_placement)) {
            redraw(node, factor, drawnColour, surfaceMatrix, nullptr);
            whole = true;
        } else {
            count = redrawInsideAreas(node, factor, drawnColour, surfaceMatrix, areas);
        }
    }
    m_drawnColour = baked;
    m_insideAreas.clearDirtyRects();
    m_placement = pixels;
    if (whole) {
        areas[0] = {0, width, 0, height};
        count = 1;
    }
    if (mask != nullptr) {
        for (int32_t i = 0; i < count; i++)
            applyMask(*mask, areas[i]);
        m_maskRedrawCount = mask->m_redrawCount;
        m_maskPlacement = mask->paintedPlacement();
    }
    m_maskUsed = mask;
    if (filtered) {
        if (!ensureFilterCanvas(node, filterRect.xmax - filterRect.xmin, filterRect.ymax - filterRect.ymin))
            return false;
        const bool refilter = whole || !samePlacement(filterRect, m_filterRect) ||
                              !sameFilterScale(place.filterScale, m_filterScale);
        m_filterRect = filterRect;
        m_filterScale = place.filterScale;
        if (refilter && !whole) {
            areas[0] = {0, width, 0, height};
            count = 1;
        }
        if (count > 0 && !applyFilters(node, baked, areas, count)) {
            m_stale = true;
            return false;
        }
    } else if (m_filterCanvas) {
        releaseFilterCanvas();
    }
    m_placedThroughMatrix = place.transformed;
    m_toStage = place.toStage;
    // Where the bitmap lands on the stage: the next change repaints it
    // there. A bitmap that only moved is not drawn again, nor is what it
    // holds, whose bounds then no longer tell where it was.
    if (onStage)
        m_lastStageBounds = place.stageBounds;
    if (m_item)
        m_item->touch();
    return true;
}

void NodeCacheSurface::warnTooLarge(SObject& node, const SRECT& filterRect) {
    // Warning 98 is the one of a bitmap placed in 3D, which nothing here
    // makes yet.
    constexpr int32_t kFilteredBitmapTooLarge = 99;
    if (m_sizeWarned || !hasFilters())
        return;
    const DisplayList* list = node.getDisplayList();
    CorePlayer* player = list != nullptr ? list->player() : nullptr;
    if (player == nullptr)
        return;
    m_sizeWarned = true;
    const std::string width = std::to_string(int64_t(filterRect.xmax) - filterRect.xmin);
    const std::string height = std::to_string(int64_t(filterRect.ymax) - filterRect.ymin);
    // A warning is a console line of kind 3, as a notice is.
    player->sendDebuggerNotice(kFilteredBitmapTooLarge, width.c_str(), height.c_str());
}

int32_t NodeCacheSurface::scrollPixels(SObject& node, int32_t factor, const ColorTransform& colour,
                                       const MATRIX& surfaceMatrix, SRECT* areas) {
    // What the node draws itself is drawn again whole, as a child of the
    // node would be were it not scrolled.
    SRECT own;
    node.localBounds(true, own);
    if (!own.isEmpty())
        return -1;
    // The content's matrix in the bitmap at both positions, as the draw
    // makes it: the move must be whole pixels, exactly.
    const auto contentAt = [&surfaceMatrix](SPOINT scroll) {
        MATRIX offset;
        offset.setTranslation(-scroll.x, -scroll.y, surfaceMatrix.form());
        MATRIX above = surfaceMatrix;
        MATRIX out;
        MATRIX::concat(offset, above, out);
        return out;
    };
    const MATRIX before = contentAt(m_drawnScroll);
    const MATRIX after = contentAt({m_scrollRect.xmin, m_scrollRect.ymin});
    const int64_t moveX = int64_t(after.tx) - before.tx;
    const int64_t moveY = int64_t(after.ty) - before.ty;
    if (moveX % factor != 0 || moveY % factor != 0)
        return -1;
    const int32_t width = m_placement.xmax - m_placement.xmin;
    const int32_t height = m_placement.ymax - m_placement.ymin;
    const int64_t dx = moveX / factor, dy = moveY / factor;
    if (std::abs(dx) >= width || std::abs(dy) >= height)
        return -1;
    scrollCanvasPixels(*m_canvas, int32_t(dx), int32_t(dy), height, width);
    m_drawnScroll = {m_scrollRect.xmin, m_scrollRect.ymin};
    // The strips the move uncovered, the second without the corner the
    // first holds.
    int32_t count = 0;
    if (dx != 0)
        areas[count++] =
            dx > 0 ? SRECT{0, int32_t(dx), 0, height} : SRECT{width + int32_t(dx), width, 0, height};
    if (dy != 0) {
        const int32_t left = dx > 0 ? int32_t(dx) : 0;
        const int32_t right = dx < 0 ? width + int32_t(dx) : width;
        areas[count++] =
            dy > 0 ? SRECT{left, right, 0, int32_t(dy)} : SRECT{left, right, height + int32_t(dy), height};
    }
    int64_t pixels = 0;
    for (int32_t i = 0; i < count; i++) {
        redraw(node, factor, colour, surfaceMatrix, &areas[i]);
        pixels += int64_t(areas[i].xmax - areas[i].xmin) * (areas[i].ymax - areas[i].ymin);
    }
    m_lastRedrawPixels = pixels;
    return count;
}

int32_t NodeCacheSurface::redrawInsideAreas(SObject& node, int32_t factor, const ColorTransform& colour,
                                            const MATRIX& surfaceMatrix, SRECT* areas) {
    m_insideAreas.resolveDirtyOverlaps();
    const int32_t noted = m_insideAreas.dirtyCount();
    int64_t pixels = 0;
    int32_t count = 0;
    const SRECT bitmap{0, m_placement.xmax - m_placement.xmin, 0, m_placement.ymax - m_placement.ymin};
    for (int32_t i = 0; i < noted; i++) {
        const SRECT& stage = m_insideAreas.dirtyRect(i);
        // Stage sub-pixels to the canvas's pixels, rounded outward.
        const SRECT inCanvas{
            floorDiv(stage.xmin, factor) - m_placement.xmin, ceilDiv(stage.xmax, factor) - m_placement.xmin,
            floorDiv(stage.ymin, factor) - m_placement.ymin, ceilDiv(stage.ymax, factor) - m_placement.ymin};
        SRECT area;
        srectIntersect(area, inCanvas, bitmap);
        if (area.isEmpty() || area.xmin >= area.xmax || area.ymin >= area.ymax)
            continue;
        areas[count++] = area;
    }
    for (int32_t i = 0; i < count; i++) {
        redraw(node, factor, colour, surfaceMatrix, &areas[i]);
        pixels += int64_t(areas[i].xmax - areas[i].xmin) * (areas[i].ymax - areas[i].ymin);
    }
    m_lastRedrawPixels = pixels;
    return count;
}

SRECT NodeCacheSurface::paintedPlacement() const {
    if (!m_filterCanvas || m_placement.isEmpty())
        return m_placement;
    return srectMoved(m_filterRect, m_placement.xmin, m_placement.ymin);
}

bool NodeCacheSurface::hasFilters() const {
    const FilterList* list = m_node.filters();
    return list != nullptr && list->count() > 0;
}

FilterScale NodeCacheSurface::filterScaleOf(const SObject& node, int32_t factor) {
    const DisplayList* list = node.getDisplayList();
    if (list == nullptr)
        return {};
    // Twips to sub-pixels: a pixel of the stage's own size is 20 twips.
    const MATRIX& display = list->getDisplayMatrix();
    const double perPixel = 20.0 / std::max(factor, 1);
    // At the matrix's own precision: a float scale of 0.2 is 1, not a
    // hair above it, which would grow every filter by a pixel.
    const double x = float(std::hypot(display.getA(), display.getB()) * perPixel);
    const double y = float(std::hypot(display.getC(), display.getD()) * perPixel);
    return {x > 0 ? x : 1.0, y > 0 ? y : 1.0};
}

bool NodeCacheSurface::masksAsBitmap(const SObject& node, const SObject& mask) {
    const NodeCacheSurface* own = node.cacheSurface();
    const NodeCacheSurface* masking = mask.cacheSurface();
    if (own == nullptr || masking == nullptr || !own->caches() || !masking->caches())
        return false;
    if (((own->m_options | masking->m_options) & kOpaqueBackground) != 0)
        return false;
    if (own->m_hasCacheMatrix || masking->m_hasCacheMatrix || node.aux().clipDepth != 0 ||
        mask.aux().clipDepth != 0)
        return false;
    const DisplayList* list = node.getDisplayList();
    return list != nullptr && list->cacheRasterizer() == nullptr;
}

NodeCacheSurface* NodeCacheSurface::maskSurface(SObject& node, Rasterizer& caller) {
    SObject* mask = node.hasFlag(SObject::kIsMask) ? nullptr : node.maskPartner();
    if (mask == nullptr || !masksAsBitmap(node, *mask))
        return nullptr;
    NodeCacheSurface& surface = *mask->cacheSurface();
    if (surface.m_redrawing || !surface.bindHost(*mask))
        return nullptr;
    TransformRecord state(mask->matrix().form());
    if (!mask->parentTransform(state, false))
        return nullptr;
    state.concatInPlace(mask->matrix(), &mask->aux().colorTransform);
    const int32_t factor = std::max(caller.aa(), 1);
    Placement placed;
    if (!surface.place(*mask, state.matrix, factor, false, placed) ||
        !surface.bringUpToDate(*mask, caller, state, placed))
        return nullptr;
    return &surface;
}

void NodeCacheSurface::applyMask(const NodeCacheSurface& mask, const SRECT& area) {
    Canvas* pixels = mask.m_filterCanvas ? mask.m_filterCanvas.get() : mask.m_canvas.get();
    if (pixels == nullptr || m_canvas == nullptr)
        return;
    // Both in stage pixels: the area moved onto the mask's bitmap.
    const SRECT maskOnStage = mask.paintedPlacement();
    const SRECT onStage = srectMoved(area, m_placement.xmin, m_placement.ymin);
    SRECT overlap;
    srectIntersect(overlap, onStage, maskOnStage);
    if (overlap.isEmpty() || overlap.xmin >= overlap.xmax || overlap.ymin >= overlap.ymax) {
        fillCanvasRect(m_canvas.get(), area, 0);
        return;
    }
    SRECT outside[4];
    const int32_t strips = srectSubtract(overlap, onStage, outside);
    for (int32_t i = 0; i < strips; i++)
        fillCanvasRect(m_canvas.get(), srectMoved(outside[i], -m_placement.xmin, -m_placement.ymin), 0);
    const int32_t width = overlap.xmax - overlap.xmin;
    for (int32_t y = overlap.ymin; y < overlap.ymax; y++) {
        int32_t stride, maskStride;
        auto* row = reinterpret_cast<uint32_t*>(
            canvasPixelAddress(*m_canvas, {overlap.xmin - m_placement.xmin, y - m_placement.ymin}, stride));
        const auto* maskRow = reinterpret_cast<const uint32_t*>(
            canvasPixelAddress(*pixels, {overlap.xmin - maskOnStage.xmin, y - maskOnStage.ymin}, maskStride));
        multiplyByMaskAlpha(row, maskRow, width);
    }
}

bool NodeCacheSurface::applyFilters(SObject& node, const ColorTransform& colour, const SRECT* areas,
                                    int32_t count) {
    const FilterList& list = *node.filters();
    FilterContext context;
    context.threads = m_host->renderThreads();
    context.makeCanvas = makeFilterSurface;
    if (CorePlayer* player = node.getDisplayList() != nullptr ? node.getDisplayList()->player() : nullptr)
        context.contentVersion = player->getContentVersion();
    const int32_t width = m_placement.xmax - m_placement.xmin;
    const int32_t height = m_placement.ymax - m_placement.ymin;
    const SRECT object{0, width, 0, height};
    Canvas& output = *m_filterCanvas;
    // Canvas pixels of the filters' output are its own moved by the growth.
    const int32_t left = -m_filterRect.xmin, top = -m_filterRect.ymin;
    const bool wholeChain = list.count() > 1 || (count == 1 && samePlacement(areas[0], object));
    if (wholeChain) {
        if (!applyFilterChain(list, *m_canvas, width, height, output, m_filterScale, context))
            return false;
        if (colour.hasTerms())
            applyColorTransformToCanvas(&output, {0, output.width(), 0, output.height()}, colour,
                                        context.threads);
        return true;
    }
    const DisplayFilter& filter = *list.head();
    for (int32_t i = 0; i < count; i++) {
        SRECT reach;
        filter.calcBounds(object, areas[i], reach, 1, m_filterScale);
        if (reach.isEmpty())
            continue;
        if (!filter.applyFilter(m_canvas.get(), areas[i], &output, reach, object, m_filterScale, context))
            return false;
        if (colour.hasTerms())
            applyColorTransformToCanvas(&output, srectMoved(reach, left, top), colour, context.threads);
    }
    return true;
}

bool NodeCacheSurface::ensureFilterCanvas(SObject& node, int32_t width, int32_t height) {
    if (m_filterCanvas && m_filterCanvas->width() == width && m_filterCanvas->height() == height)
        return true;
    releaseFilterCanvas();
    DisplayList* list = node.getDisplayList();
    coreplayer::View* view = list != nullptr ? list->view() : nullptr;
    if (view == nullptr)
        return false;
    std::unique_ptr<Canvas> canvas = view->createSurface(width, height, kCanvasFormat8888, kCacheCanvasFlags);
    if (!canvas || !canvas->hasPixels() || !canvas->lock(nullptr, 0))
        return false;
    m_filterCanvas = std::move(canvas);
    m_filterCanvasLocked = true;
    m_filterRect.setEmpty();
    return true;
}

void NodeCacheSurface::releaseFilterCanvas() {
    m_bitmapFill.freeFillData();
    m_view.wrapCanvas(nullptr, 0, 0);
    if (m_filterCanvas && m_filterCanvasLocked)
        m_filterCanvas->unlock(0);
    m_filterCanvasLocked = false;
    m_filterCanvas.reset();
    m_filterRect.setEmpty();
}

bool NodeCacheSurface::ensureCanvas(SObject& node, int32_t width, int32_t height) {
    if (m_canvas) {
        const int64_t area = int64_t(m_canvas->width()) * m_canvas->height();
        // A canvas the bitmap fills three quarters of is kept.
        if (m_canvas->width() >= width && m_canvas->height() >= height &&
            int64_t(width) * height * 4 >= area * 3)
            return true;
        releaseCanvas();
    }
    DisplayList* list = node.getDisplayList();
    coreplayer::View* view = list != nullptr ? list->view() : nullptr;
    if (view == nullptr)
        return false;
    std::unique_ptr<Canvas> canvas = view->createSurface(width, height, kCanvasFormat8888, kCacheCanvasFlags);
    if (!canvas || !canvas->hasPixels() || !canvas->lock(nullptr, 0))
        return false;
    m_canvas = std::move(canvas);
    m_canvasLocked = true;
    if (CorePlayer* player = list->player()) {
        m_item = std::make_unique<NodeCacheSurfaceItem>(&player->bitmapCache(), *this);
        m_item->addToCache();
    }
    return true;
}

void NodeCacheSurface::redraw(SObject& node, int32_t factor, const ColorTransform& colour,
                              const MATRIX& surfaceMatrix, const SRECT* area) {
    Rasterizer& rasterizer = *m_rasterizer;
    m_bitmapFill.freeFillData();
    freeSubtreeCaches(node);

    // Nodes keep stage bounds: every one is visited, the clip keeps the
    // paint to the area.
    const SRECT clip = area != nullptr ? *area : SRECT{0, m_canvas->width(), 0, m_canvas->height()};
    rasterizer.setup(m_canvas.get(), &clip, factor);
    rasterizer.resetEdges();
    rasterizer.setDirtyRects(&kEverywhereRect, 1);
    if ((m_options & kOpaqueBackground) != 0)
        rasterizer.beginPaint(m_background, Rasterizer::kBackgroundSolid, nullptr, 0);
    else
        rasterizer.beginPaint(0, Rasterizer::kBackgroundErase, nullptr, 0);

    // The subtree without the node's blend groups: the bitmap blends as one.
    TransformRecord inside(surfaceMatrix.form());
    inside.matrix = surfaceMatrix;
    inside.colorTransform = colour;
    DisplayList* list = node.getDisplayList();
    Rasterizer* outer = list->cacheRasterizer();
    list->setCacheRasterizer(&rasterizer);
    m_redrawing = true;
    // Text in the platform's fonts draws into the bitmap as on the stage.
    DeviceTextScope textScope(m_canvas.get(), clip);
    node.update(rasterizer, inside, nullptr, list->allowsDeviceFonts() ? &textScope : nullptr, nullptr, nullptr);
    m_redrawing = false;
    list->setCacheRasterizer(outer);
    rasterizer.finish();
    rasterizer.releaseFills();
    rasterizer.setup(nullptr, nullptr, 0);
    freeSubtreeCaches(node);

    if (area == nullptr)
        m_drawnScroll = {m_scrollRect.xmin, m_scrollRect.ymin};
    m_drawnMatrix = surfaceMatrix;
    m_drawnColour = colour;
    m_drawnFactor = factor;
    m_stale = false;
    m_redrawCount++;
    m_lastRedrawPixels = int64_t(clip.xmax - clip.xmin) * (clip.ymax - clip.ymin);
}

void NodeCacheSurface::addBitmap(Rasterizer& caller, const TransformRecord& state, RColor* clip) {
    // With filters their output is painted, reaching beyond the bitmap.
    Canvas* source = m_filterCanvas ? m_filterCanvas.get() : m_canvas.get();
    const SRECT own{0, m_placement.xmax - m_placement.xmin, 0, m_placement.ymax - m_placement.ymin};
    const SRECT reach = m_filterCanvas ? m_filterRect : own;
    const int32_t width = reach.xmax - reach.xmin;
    const int32_t height = reach.ymax - reach.ymin;
    m_bitmapFill.freeFillData();
    m_bitmapEdges->clear();
    m_view.wrapCanvas(source, width, height);
    MATRIX identity;
    identity.setIdentity(MatrixForm::Fixed);
    const int32_t factor = std::max(caller.aa(), 1);
    const ColorTransform* paintColour = m_paintColour.hasTerms() ? &m_paintColour : nullptr;
    if (m_placedThroughMatrix) {
        // Turned or scaled: sampled smoothly where the matrix allows.
        m_bitmapFill.setBitmap(paintColour, &m_view, identity, true, true);
        MATRIX inverse = stagePixelsToBitmap(m_toStage, factor);
        // Bitmap pixels onto the output's, which starts at the reach's corner.
        inverse.tx -= reach.xmin * 65536;
        inverse.ty -= reach.ymin * 65536;
        m_bitmapFill.bitmapInverse() = inverse;
        const SRECT area{reach.xmin * factor, reach.xmax * factor, reach.ymin * factor, reach.ymax * factor};
        makeRectEdges(area, m_toStage, &m_bitmapFill, *m_host, &m_bitmapEdges->edges);
    } else {
        const SRECT placed = srectMoved(reach, m_placement.xmin, m_placement.ymin);
        m_bitmapFill.setBitmap(paintColour, &m_view, identity, true, false);
        // Destination pixels onto the bitmap's: one to one, moved to its
        // corner.
        m_bitmapFill.bitmapInverse().setTranslation(-placed.xmin * 65536, -placed.ymin * 65536,
                                                    MatrixForm::Fixed);
        const SRECT area{placed.xmin * factor, placed.xmax * factor, placed.ymin * factor,
                         placed.ymax * factor};
        makeRectEdges(area, identity, &m_bitmapFill, *m_host, &m_bitmapEdges->edges);
    }
    m_bitmapFill.orderKey = 0;
    m_bitmapFill.chainNext = nullptr;
    caller.addShape(m_bitmapEdges->edges, &m_bitmapFill, clip,
                    state.layerStack.count > 0 ? &state.layerStack : nullptr);
}

void NodeCacheSurface::addBackground(SObject& node, Rasterizer& caller, const TransformRecord& state,
                                     RColor* clip) {
    m_backgroundEdges->clear();
    SRECT local;
    MATRIX identity;
    identity.setIdentity(state.matrix.form());
    node.subtreeBounds(identity, local, false);
    if (local.isEmpty())
        return;
    RColor* colour = addSolidColour(*m_backgroundEdges, 0xFF000000u | m_background, nullptr, &caller, 0);
    makeRectEdges(local, state.matrix, colour, *m_host, &m_backgroundEdges->edges);
    caller.addShape(m_backgroundEdges->edges, colour, clip,
                    state.layerStack.count > 0 ? &state.layerStack : nullptr);
}

// ---- The node's side ----

const MATRIX* SObject::cacheAsBitmapMatrix() const {
    return m_cacheSurface != nullptr ? m_cacheSurface->cacheMatrix() : nullptr;
}

void SObject::setCacheAsBitmapMatrix(const MATRIX* matrix) {
    if (matrix == nullptr && m_cacheSurface == nullptr)
        return;
    ensureCacheSurface().setCacheMatrix(matrix);
    setDirty(kNeedsRedraw);
}

void SObject::markEnclosingCachesStale() {
    for (SObject* node = this; node != nullptr; node = node->m_parent)
        if (node->m_cacheSurface != nullptr && node->m_cacheSurface->caches())
            node->m_cacheSurface->markStale();
}

void NodeCacheSurface::setTransform3D(std::unique_ptr<Transform3DRecord> record) {
    m_transform3D = std::move(record);
    m_stale = true;
}

NodeCacheSurface& SObject::ensureCacheSurface() {
    if (m_cacheSurface == nullptr)
        m_cacheSurface = new NodeCacheSurface(*this);
    return *m_cacheSurface;
}

bool SObject::getCacheAsBitmap() const {
    return m_cacheSurface != nullptr && (m_cacheSurface->options() & NodeCacheSurface::kCacheAsBitmap) != 0;
}

void SObject::setCacheAsBitmap(bool on) {
    if (getCacheAsBitmap() == on)
        return;
    ensureCacheSurface().setOption(NodeCacheSurface::kCacheAsBitmap, on);
    setDirty(kNeedsRedraw);
}

void SObject::setOpaqueBackground(int32_t rgb) {
    if (rgb < 0) {
        if (m_cacheSurface != nullptr)
            m_cacheSurface->setOption(NodeCacheSurface::kOpaqueBackground, false);
    } else {
        NodeCacheSurface& surface = ensureCacheSurface();
        surface.setBackground(uint32_t(rgb));
        surface.setOption(NodeCacheSurface::kOpaqueBackground, true);
    }
    setDirty(kNeedsRedraw);
}
