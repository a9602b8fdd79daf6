#include "render/software/RasterTarget.h"

#include <algorithm>
#include <limits>

namespace {

int64_t areaOf(const SRECT& r) {
    return int64_t(r.xmax - r.xmin) * int64_t(r.ymax - r.ymin);
}

SRECT unionOf(const SRECT& a, const SRECT& b) {
    return {std::min(a.xmin, b.xmin), std::max(a.xmax, b.xmax), std::min(a.ymin, b.ymin),
            std::max(a.ymax, b.ymax)};
}

bool touches(const SRECT& r, const SRECT& surface) {
    return r.xmin <= surface.xmax && r.xmax >= surface.xmin && r.ymin <= surface.ymax &&
           r.ymax >= surface.ymin;
}

bool overlapsStrictly(const SRECT& a, const SRECT& b) {
    return a.xmin < b.xmax && b.xmin < a.xmax && a.ymin < b.ymax && b.ymin < a.ymax;
}

}  // namespace

RasterTarget::RasterTarget() : m_dirtyBounds(SRECT::empty()) {
    const int32_t side = kDefaultSurfacePixels * m_antialiasFactor;
    m_surfaceRect = {0, side, 0, side};
}

RasterTarget::~RasterTarget() = default;

void RasterTarget::release() {
    if (--m_refCount == 0)
        delete this;
}

void RasterTarget::clearDirtyRects() {
    m_dirtyCount = 0;
    m_dirtyBounds.setEmpty();
}

void RasterTarget::invalidateAll() {
    clearDirtyRects();
    addDirtyRect(m_surfaceRect, true);
}

void RasterTarget::addDirtyRect(const SRECT& rect, bool grow) {
    if (!active || dirtySuspended)
        return;
    SRECT r = rect;
    if (grow)
        r.expand(2 * m_antialiasFactor);
    if (r.isEmpty() || !touches(r, m_surfaceRect))
        return;
    srectIntersect(r, r, m_surfaceRect);
    const bool wasFull = m_dirtyCount == kMaxDirtyRects - 1;
    m_dirtyRects[m_dirtyCount] = r;
    m_dirtyArea[m_dirtyCount] = areaOf(r);
    m_dirtyBounds = m_dirtyBounds.isEmpty() ? r : unionOf(m_dirtyBounds, r);
    m_dirtyCount++;
    mergePass(wasFull ? std::numeric_limits<int64_t>::max() : 0);
}

bool RasterTarget::mergePass(int64_t threshold) {
    int32_t bestI = -1, bestK = -1;
    int64_t bestWaste = threshold;
    for (int32_t i = 0; i < m_dirtyCount; i++) {
        for (int32_t k = i + 1; k < m_dirtyCount; k++) {
            const int64_t waste =
                areaOf(unionOf(m_dirtyRects[i], m_dirtyRects[k])) - m_dirtyArea[i] - m_dirtyArea[k];
            if (waste < bestWaste) {
                bestWaste = waste;
                bestI = i;
                bestK = k;
            }
        }
    }
    if (bestI < 0)
        return false;
    m_dirtyRects[bestI] = unionOf(m_dirtyRects[bestI], m_dirtyRects[bestK]);
    m_dirtyArea[bestI] = areaOf(m_dirtyRects[bestI]);
    for (int32_t j = bestK; j + 1 < m_dirtyCount; j++) {
        m_dirtyRects[j] = m_dirtyRects[j + 1];
        m_dirtyArea[j] = m_dirtyArea[j + 1];
    }
    m_dirtyCount--;
    return true;
}

void RasterTarget::resolveDirtyOverlaps() {
    while (mergePass(0)) {
    }
    for (int32_t i = 0; i < m_dirtyCount; i++) {
        for (int32_t k = i + 1; k < m_dirtyCount;) {
            // A split that leaves one rectangle moves the next one into k.
            if (overlapsStrictly(m_dirtyRects[i], m_dirtyRects[k]) && !splitOverlap(i, k))
                continue;
            k++;
        }
    }
}

// Cuts the union of two overlapping rectangles into a top, a middle and a
// bottom band and keeps two of them merged: whichever merge saves more.
bool RasterTarget::splitOverlap(int32_t i, int32_t k) {
    const SRECT& a = m_dirtyRects[i];
    const SRECT& b = m_dirtyRects[k];
    const SRECT& upper = a.ymin <= b.ymin ? a : b;
    const SRECT& lower = a.ymax >= b.ymax ? a : b;
    const int32_t topEdge = std::min(a.ymin, b.ymin), lowerTop = std::max(a.ymin, b.ymin);
    const int32_t higherBottom = std::min(a.ymax, b.ymax), bottomEdge = std::max(a.ymax, b.ymax);
    const SRECT top = topEdge == lowerTop ? SRECT::empty() : SRECT{upper.xmin, upper.xmax, topEdge, lowerTop};
    const SRECT middle{std::min(a.xmin, b.xmin), std::max(a.xmax, b.xmax), lowerTop, higherBottom};
    const SRECT bottom =
        higherBottom == bottomEdge ? SRECT::empty() : SRECT{lower.xmin, lower.xmax, higherBottom, bottomEdge};
    auto saving = [](const SRECT& p, const SRECT& q) -> int64_t {
        if (p.isEmpty() || q.isEmpty())
            return 0;
        return areaOf(p) + areaOf(q) - areaOf(unionOf(p, q));
    };
    auto merged = [](const SRECT& p, const SRECT& q) {
        return p.isEmpty() ? q : (q.isEmpty() ? p : unionOf(p, q));
    };
    if (saving(top, middle) > saving(middle, bottom)) {
        m_dirtyRects[i] = merged(top, middle);
        m_dirtyRects[k] = bottom;
    } else {
        m_dirtyRects[i] = top;
        m_dirtyRects[k] = merged(middle, bottom);
    }
    // An empty band leaves one rectangle covering both.
    if (m_dirtyRects[i].isEmpty()) {
        m_dirtyRects[i] = m_dirtyRects[k];
        m_dirtyRects[k] = SRECT::empty();
    }
    m_dirtyArea[i] = areaOf(m_dirtyRects[i]);
    if (m_dirtyRects[k].isEmpty()) {
        for (int32_t j = k; j + 1 < m_dirtyCount; j++) {
            m_dirtyRects[j] = m_dirtyRects[j + 1];
            m_dirtyArea[j] = m_dirtyArea[j + 1];
        }
        m_dirtyCount--;
        return false;
    }
    m_dirtyArea[k] = areaOf(m_dirtyRects[k]);
    return true;
}
