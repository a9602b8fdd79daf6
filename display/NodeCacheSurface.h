// NodeCacheSurface: what a display node keeps to be drawn from a bitmap of
// its own (cacheAsBitmap) and under a background of one colour
// (opaqueBackground). A caching node draws its subtree once into a canvas
// the size of its pixel bounds and then paints that canvas, placed pixel for
// pixel. A change inside the subtree redraws only the areas the dirty pass
// reports for it; a change of the node's matrix (beyond whole-pixel moves),
// colour transform (but for alpha alone, applied when the bitmap is
// painted), size or own drawing redraws it whole. With a
// cacheAsBitmapMatrix the subtree is drawn through that matrix instead, and
// the bitmap is placed (moved, turned, scaled) where the node really is:
// the node's own transform never redraws it. A node with filters is cached
// the same way: the filters run from the bitmap into a second canvas (only
// over the reach of what was redrawn when there is one filter), the colour
// transform after them, and that canvas is painted instead. A cached mask
// of a cached node multiplies the node's bitmap by its own alpha. The
// canvases are listed in the player's bitmap cache, which may purge them
// when unused. A background alone is a solid quadrilateral of the subtree's
// bounds under the node.
#pragma once

#include <cstdint>
#include <memory>

#include "display/edges/ShapeEdges.h"
#include "display/filters/FilterGeometry.h"
#include "display/geometry/Matrix.h"
#include "display/geometry/Rect.h"
#include "render/bitmap/SBitmapCore.h"
#include "render/software/ColorTransform.h"
#include "render/software/RColor.h"
#include "render/software/RasterTarget.h"

class Canvas;
class NodeCacheSurface;
class NodeCacheSurfaceItem;
class Rasterizer;
class RColor;
class RenderHost;
class SObject;
class Transform3DRecord;
struct PerspectiveMapping;
struct Projected3DBitmap;
struct PerspectiveProjectionRecord;
struct Scale9Transform;
struct TransformRecord;

// The caching ancestors a node of the dirty pass lies in, innermost first,
// each taking the node's changed areas unless the ancestor itself changed
// (its bitmap is then redrawn whole or only moved).
struct DirtyCacheChain {
    NodeCacheSurface* cache;
    bool takesAreas;
    const DirtyCacheChain* outer;

    // Records a changed area (stage sub-pixels) in every cache that takes
    // areas.
    void noteArea(const SRECT& area) const;
};

class NodeCacheSurface {
public:
    // Cache options.
    static constexpr uint32_t kCacheAsBitmap = 0x02;
    static constexpr uint32_t kOpaqueBackground = 0x04;
    static constexpr uint32_t kScrollRect = 0x08;
    // The largest cached bitmap: a side of 8191 pixels and 16777215 pixels
    // in all. A larger one draws uncached.
    static constexpr int32_t kMaxSide = 8191;
    static constexpr int64_t kMaxPixels = 16777215;

    explicit NodeCacheSurface(SObject& node);
    ~NodeCacheSurface();
    NodeCacheSurface(const NodeCacheSurface&) = delete;
    NodeCacheSurface& operator=(const NodeCacheSurface&) = delete;

    uint32_t options() const { return m_options; }
    // 0xRRGGBB of the opaque background.
    uint32_t background() const { return m_background; }
    // Sets or clears option bits; a change redraws the bitmap.
    void setOption(uint32_t option, bool on);
    void setBackground(uint32_t rgb);
    // The scroll rectangle in twips of the node ({x, x + width, y, y +
    // height}) while kScrollRect is on.
    const SRECT& scrollRect() const { return m_scrollRect; }
    // Null clears the option; any change redraws the bitmap.
    void setScrollRect(const SRECT* rect);
    // The matrix the bitmap is drawn with (twips of the node to twips), or
    // null; a change redraws the bitmap.
    const MATRIX* cacheMatrix() const { return m_hasCacheMatrix ? &m_cacheMatrix : nullptr; }
    void setCacheMatrix(const MATRIX* matrix);

    // The dirty pass reached the node: `changed` for the node or an
    // ancestor, `ownChange` for the node itself, `descendantChanged` for
    // something below it. Marks the bitmap stale when what it shows may
    // differ, and puts the old and new areas of the background on the
    // node's render target.
    void noteChanges(SObject& node, const MATRIX& matrix, bool changed, bool ownChange,
                     bool descendantChanged, bool visible, RasterTarget* target);

    // The render pass reached the node with `state` (the node's matrix and
    // colour transform included): adds the background, and for a caching
    // node the bitmap (redrawn when stale) to the caller, both clipped by
    // the clip colour (null: none). True when the node and its subtree are
    // drawn that way; false when the pass must draw them itself (no
    // caching, or the bitmap cannot be had).
    bool draw(SObject& node, Rasterizer& caller, const TransformRecord& state, RColor* clip,
              const Scale9Transform* scale9);

    // A node inside the subtree changed over `area` (stage sub-pixels): that
    // area of the bitmap is redrawn at the next draw.
    void noteInsideChange(const SRECT& area);
    // The next draw redraws the whole bitmap (the subtree lost a node).
    void markStale() { m_stale = true; }
    // Whether the bitmap draws its subtree: cacheAsBitmap is on or the
    // node has filters.
    bool caches() const { return (m_options & kCacheAsBitmap) != 0 || hasFilters() || m_transform3D; }
    bool hasFilters() const;
    // The node's filters changed: the next draw redraws the bitmap.
    void filtersChanged() { m_stale = true; }

    // Whether `mask` (the node's script mask) cuts the node's bitmap by the
    // alpha of the mask's own bitmap rather than clipping by its outline:
    // both cache, neither has an opaque background, and both are drawn
    // straight onto the stage.
    static bool masksAsBitmap(const SObject& node, const SObject& mask);
    // The scale the node's filters run at: the stage's display scale.
    static FilterScale filterScaleOf(const SObject& node, int32_t factor);

    // Drops the canvas: the next draw makes it again.
    void releaseCanvas();
    // Drops the canvas for the bitmap cache: the next draw makes the same
    // picture again, at the sub-pixel phase it had.
    void purgeCanvas();
    // Whether the bitmap cache may purge the canvas now: not while the
    // subtree is drawn into it, not while a frame paints it, never for text.
    bool mayPurge() const;

    // What the last draw cached: the bitmap's pixel rectangle on the stage
    // (with a cacheAsBitmapMatrix: in the space that matrix draws into),
    // how often the subtree has been drawn into it (whole or in part), the
    // pixels the last redraw repainted, and its entry in the bitmap cache.
    const SRECT& placement() const { return m_placement; }
    // The pixel rectangle the painted bitmap covers: the filtered output
    // with filters, else the placement.
    SRECT paintedPlacement() const;
    // The filtered output, or null without filters.
    Canvas* filterCanvas() const { return m_filterCanvas.get(); }
    uint32_t redrawCount() const { return m_redrawCount; }
    int64_t lastRedrawPixels() const { return m_lastRedrawPixels; }
    Canvas* canvas() const { return m_canvas.get(); }
    const NodeCacheSurfaceItem* cacheItem() const { return m_item.get(); }

    // The 3D record of a 3D node, or null; the surface owns it. A 3D node
    // is cached flat in its own orientation and its bitmap drawn as the
    // projected polygon, mapped in perspective (NodeCacheSurface3D.cpp).
    Transform3DRecord* transform3D() const { return m_transform3D.get(); }
    void setTransform3D(std::unique_ptr<Transform3DRecord> record);
    // Whether the subtree is being drawn into the bitmap now: a 3D node
    // leaves its 3D children out of it.
    bool redrawing() const { return m_redrawing; }
    // A pass that draws the subtree into a bitmap of its own (gpu mode)
    // says so while it does.
    void setRedrawing(bool on) { m_redrawing = on; }
    // The area (sub-pixels of the surface `matrix` draws into) a 3D node's
    // projected bitmap covers; empty when it shows nothing.
    SRECT projectedBounds(SObject& node, const MATRIX& matrix);
    // A 3D node's bitmap projected for a pass that draws it itself, given
    // the matrix the pass draws the node with (sub-pixels of the surface
    // drawn into at factor F): where to draw it flat, its polygon and its
    // mapping. False when nothing of it lies before the camera.
    bool projectOnTarget(SObject& node, int32_t factor, const MATRIX& drawMatrix, Projected3DBitmap& out);

private:
    // Where a bitmap of the subtree goes for the node's stage matrix: its
    // pixels, the node's matrix into its sub-pixels and, when placed
    // through a cacheAsBitmapMatrix (unless `onStage`), its sub-pixels onto
    // the stage's. False when the subtree has no bounds.
    struct Placement {
        SRECT pixels;
        MATRIX surfaceMatrix;
        bool transformed;
        MATRIX toStage;
        // The stage sub-pixels the painted bitmap covers.
        SRECT stageBounds;
        // The filters' output in the bitmap's pixels ({0, width, 0,
        // height} without filters), and the scale they run at.
        SRECT filterRect;
        FilterScale filterScale;
    };
    // The phase lock: while the picture stays what it was (no change of
    // content, scale or turn), the node's matrix with its translation moved
    // by whole pixels only, the nearest to where the node is, so that the
    // bitmap is only moved, and whatever is redrawn of it matches the rest.
    MATRIX lockedPhase(const MATRIX& stageMatrix, int32_t factor) const;
    bool place(SObject& node, const MATRIX& stageMatrix, int32_t factor, bool onStage, Placement& out) const;
    // Makes the bitmap current for the pixel rectangle; false when it
    // cannot be had.
    // The stage's render host, which the bitmap's rasterizer and the edges
    // come from; false when the node is on no stage.
    bool bindHost(SObject& node);
    bool bringUpToDate(SObject& node, Rasterizer& caller, const TransformRecord& state,
                       const Placement& place);
    bool ensureCanvas(SObject& node, int32_t width, int32_t height);
    // A filtered bitmap too large to cache draws uncached; a connected
    // debugger hears of it once until the size fits again.
    void warnTooLarge(SObject& node, const SRECT& filterRect);
    // Draws the subtree into the canvas: within `area` (canvas pixels), or
    // all of it for null.
    void redraw(SObject& node, int32_t factor, const ColorTransform& colour, const MATRIX& surfaceMatrix,
                const SRECT* area);
    // The scroll position moved since the pixels were drawn: moves them by
    // the whole pixels the content moved and redraws the strips that
    // uncovers, answered in `areas`. Answers -1, having done nothing, where
    // only a whole redraw gives the right pixels.
    int32_t scrollPixels(SObject& node, int32_t factor, const ColorTransform& colour,
                         const MATRIX& surfaceMatrix, SRECT* areas);
    // Redraws the areas noted inside (moved into the canvas by the
    // placement's corner) and answers them in `areas`.
    int32_t redrawInsideAreas(SObject& node, int32_t factor, const ColorTransform& colour,
                              const MATRIX& surfaceMatrix, SRECT* areas);
    // The node's bitmap mask, its bitmap brought up to date; null when the
    // node is not masked by a bitmap.
    NodeCacheSurface* maskSurface(SObject& node, Rasterizer& caller);
    // Multiplies `area` of the bitmap (canvas pixels) by the mask's alpha;
    // pixels outside the mask's bitmap become transparent.
    void applyMask(const NodeCacheSurface& mask, const SRECT& area);
    // Runs the filters over the bitmap into the filter canvas: the whole
    // chain, or with one filter only the reach of the given areas (canvas
    // pixels); then the colour transform over what they wrote.
    bool applyFilters(SObject& node, const ColorTransform& colour, const SRECT* areas, int32_t count);
    bool ensureFilterCanvas(SObject& node, int32_t width, int32_t height);
    void releaseFilterCanvas();
    void addBitmap(Rasterizer& caller, const TransformRecord& state, RColor* clip);
    void addBackground(SObject& node, Rasterizer& caller, const TransformRecord& state, RColor* clip);
    // A 3D node's bitmap through its 3D record and its camera: the polygon
    // and the mapping stored in the record, the stage bounds the polygon's.
    // False when nothing of it lies before the camera.
    bool project3D(SObject& node, int32_t factor, const MATRIX& stageMatrix, Placement& placed);
    void add3DBitmap(Rasterizer& caller, const TransformRecord& state, RColor* clip);
    // The last projection's mapping from the target's pixels (at factor F)
    // to the bitmap's texels; false when the target collapses the stage.
    bool targetMapping(float factor, PerspectiveMapping& mapping) const;

    SObject& m_node;
    std::shared_ptr<RenderHost> m_host;  // declared first: it goes after the edges
    std::unique_ptr<NodeEdges> m_bitmapEdges;
    std::unique_ptr<NodeEdges> m_backgroundEdges;
    std::unique_ptr<Rasterizer> m_rasterizer;
    uint32_t m_options = 0;
    uint32_t m_background = 0;
    bool m_stale = true;
    bool m_redrawing = false;
    bool m_sizeWarned = false;
    uint32_t m_redrawCount = 0;
    int64_t m_lastRedrawPixels = 0;
    // The areas changed inside since the last redraw, in stage sub-pixels.
    RasterTarget m_insideAreas;
    SRECT m_lastScreenBounds = SRECT::empty();  // of the background, in sub-pixels
    SRECT m_placement = SRECT::empty();         // of the bitmap, in pixels
    SRECT m_filterRect = SRECT::empty();        // of the filters' output, bitmap pixels
    FilterScale m_filterScale;
    std::unique_ptr<Canvas> m_filterCanvas;
    bool m_filterCanvasLocked = false;
    // The mask bitmap the pixels were cut by: its surface, redraw count and
    // placement.
    const NodeCacheSurface* m_maskUsed = nullptr;
    uint32_t m_maskRedrawCount = 0;
    SRECT m_maskPlacement = SRECT::empty();
    bool m_placedThroughMatrix = false;
    MATRIX m_toStage{};                        // bitmap to stage sub-pixels, when so
    SRECT m_lastStageBounds = SRECT::empty();  // of the bitmap placed so, sub-pixels
    SRECT m_scrollRect{0, 0, 0, 0};
    // The scroll position (twips) the pixels show.
    SPOINT m_drawnScroll{0, 0};
    bool m_hasCacheMatrix = false;
    MATRIX m_cacheMatrix{};
    MATRIX m_drawnMatrix{};        // node to bitmap sub-pixels
    MATRIX m_drawnStage{};         // node to the target's sub-pixels, as placed
    bool m_phaseKnown = false;     // m_drawnStage holds
    ColorTransform m_drawnColour;  // drawn into the bitmap, or after its filters
    ColorTransform m_paintColour;  // applied when it is painted (alpha only)
    int32_t m_drawnFactor = 0;
    std::unique_ptr<Canvas> m_canvas;
    bool m_canvasLocked = false;
    std::unique_ptr<NodeCacheSurfaceItem> m_item;  // while the canvas lives
    SBitmapCore m_view;
    RColor m_bitmapFill;
    std::unique_ptr<Transform3DRecord> m_transform3D;
    std::unique_ptr<PerspectiveProjectionRecord> m_camera;  // the last projection of the 3D record
    MATRIX m_stageToTarget{};  // the stage's sub-pixels to the target's, as last projected
};
