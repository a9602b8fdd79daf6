// RasterTarget: what every render target keeps beside its rasterizer and
// canvas: the count of the counted pointers that share it, the rectangle it
// covers and the list of dirty rectangles that the next paint must redo.
//
// The list keeps at most three rectangles between additions (a fourth forces
// the two whose union wastes least together), so that a frame repaints a
// few areas instead of their whole bounding box.
#pragma once

#include <cstdint>

#include "display/geometry/Rect.h"

class Rasterizer;

class RasterTarget {
public:
    static constexpr int32_t kMaxDirtyRects = 4;
    // The side of the surface rectangle before a canvas is bound, in pixels.
    static constexpr int32_t kDefaultSurfacePixels = 2000;

    RasterTarget();
    virtual ~RasterTarget();
    RasterTarget(const RasterTarget&) = delete;
    RasterTarget& operator=(const RasterTarget&) = delete;

    // Counted references: the last release deletes the target.
    void addRef() { m_refCount++; }
    void release();
    int32_t refCount() const { return m_refCount; }

    // Records `rect` (sub-pixels) as needing a repaint: nothing while the
    // target is inactive or suspended, or for a rectangle that is empty or
    // wholly outside the surface; with `grow` it is first grown by two
    // pixels on every side; it is clipped to the surface, then one merge
    // pass runs (forced when the list had three entries).
    void addDirtyRect(const SRECT& rect, bool grow);
    // Merges while merging saves area, then splits every overlapping pair
    // into two rectangles that cover the same pixels without overlapping.
    void resolveDirtyOverlaps();
    // Empties the list and its bounds.
    void clearDirtyRects();
    // Empties the list and adds the whole surface, grown.
    void invalidateAll();

    int32_t dirtyCount() const { return m_dirtyCount; }
    const SRECT& dirtyRect(int32_t index) const { return m_dirtyRects[index]; }
    const SRECT& dirtyBounds() const { return m_dirtyBounds; }

    const SRECT& surfaceRect() const { return m_surfaceRect; }
    void setSurfaceRect(const SRECT& rect) { m_surfaceRect = rect; }
    // The anti-aliasing factor the dirty rectangles are grown by.
    int32_t antialiasFactor() const { return m_antialiasFactor; }
    void setAntialiasFactor(int32_t factor) { m_antialiasFactor = factor; }
    // The rasterizer painting the target's canvas, or null while none is
    // bound: fills are prepared for it as they are built.
    virtual Rasterizer* canvasRasterizer() { return nullptr; }

    // The target records dirty rectangles and is drawn.
    bool active = false;
    // While set, adding dirty rectangles does nothing.
    bool dirtySuspended = false;
    // Something drew into the target since its last paint.
    bool needsRedraw = false;

private:
    // Merges the pair whose union wastes least, when that waste is below
    // `threshold`; false when no pair qualifies.
    bool mergePass(int64_t threshold);
    // False when the pair became one rectangle (entry k is gone).
    bool splitOverlap(int32_t i, int32_t k);

    int32_t m_refCount = 0;
    int32_t m_antialiasFactor = 2;
    SRECT m_surfaceRect;
    SRECT m_dirtyBounds;
    int32_t m_dirtyCount = 0;
    int64_t m_dirtyArea[kMaxDirtyRects] = {};
    SRECT m_dirtyRects[kMaxDirtyRects] = {};
};

// A counted pointer to a render target: assigning takes a count of the new
// target and gives up the old one's.
template <class T>
class SurfaceRef {
public:
    SurfaceRef() = default;
    explicit SurfaceRef(T* target) { reset(target); }
    SurfaceRef(const SurfaceRef& other) { reset(other.m_target); }
    SurfaceRef& operator=(const SurfaceRef& other) {
        reset(other.m_target);
        return *this;
    }
    ~SurfaceRef() { reset(nullptr); }

    void reset(T* target) {
        if (target == m_target)
            return;
        if (target != nullptr)
            target->addRef();
        T* old = m_target;
        m_target = target;
        if (old != nullptr)
            old->release();
    }
    T* get() const { return m_target; }
    T* operator->() const { return m_target; }
    explicit operator bool() const { return m_target != nullptr; }

private:
    T* m_target = nullptr;
};
