// The pointer's search over a stage's display tree: the exact hit under a
// point, and the pointer target, which on a touch screen may be a small
// target beside the finger rather than the large one under it.
#include <cstdint>

#include "display/DisplayList.h"
#include "display/SObject.h"
#include "display/TouchSearch.h"
#include "memory/GCBase.h"
#include "memory/GCWeakRef.h"

namespace {

// A candidate replaces the exact hit only when the hit is this many times
// larger, and while fewer candidates than this crowd the box.
constexpr int64_t kAreaRatio = 20;
constexpr int32_t kCrowdedBox = 20;
// From this version a candidate drawn below the exact hit is refused.
constexpr int kStackingVersion = 16;
constexpr int64_t kTwipsPerPixel = 20;

int64_t areaOf(const SRECT& r) {
    if (r.isEmpty())
        return 0;
    return (int64_t(r.xmax) - r.xmin) * (int64_t(r.ymax) - r.ymin);
}

bool inside(const SRECT& inner, const SRECT& outer) {
    return !inner.isEmpty() && !outer.isEmpty() && inner.xmin >= outer.xmin && inner.xmax <= outer.xmax &&
           inner.ymin >= outer.ymin && inner.ymax <= outer.ymax;
}

// Whether `t` is drawn below `s`: under their common parent, the one whose
// branch comes first in the child list lies lower.
bool isBelow(const SObject* t, const SObject* s) {
    if (s->isDescendantOf(t))
        return true;  // s is drawn over its ancestor
    if (t->isDescendantOf(s))
        return false;
    for (const SObject* tb = t; tb->parent() != nullptr; tb = tb->parent()) {
        const SObject* parent = tb->parent();
        if (!s->isDescendantOf(parent))
            continue;
        const SObject* sb = s;
        while (sb->parent() != parent)
            sb = sb->parent();
        for (const SObject* child = parent->firstChild(); child != nullptr; child = child->nextSibling()) {
            if (child == tb)
                return true;
            if (child == sb)
                return false;
        }
        return false;
    }
    return false;
}

}  // namespace

SPOINT DisplayList::viewToStage(SPOINT viewTwips) const {
    if (m_camera.factor <= 0)
        return viewTwips;
    // View twips to the surface's sub-pixels, then back through the stage
    // matrix.
    const int64_t factor = m_camera.factor;
    const SPOINT device{int32_t(int64_t(viewTwips.x) * factor / kTwipsPerPixel),
                        int32_t(int64_t(viewTwips.y) * factor / kTwipsPerPixel)};
    MATRIX inverse;
    m_displayMatrix.invert(inverse, MatrixForm::Fixed);
    SPOINT stage;
    inverse.transformPoint(device, stage);
    return stage;
}

SRECT DisplayList::surfaceBoundsOf(const SObject* node) const {
    MATRIX global;
    node->getGlobalMatrix(global);
    MATRIX stage = m_displayMatrix;
    MATRIX::concat(global, stage, global);
    SRECT out;
    node->subtreeBounds(global, out, false, SObject::Bounds3D::kProjected);
    return out;
}

SPOINT DisplayList::stageToDevice(SPOINT point) const {
    SPOINT device;
    m_displayMatrix.transformPoint(point, device);
    return device;
}

SObject* DisplayList::hitTestPoint(SPOINT point) {
    const SPOINT device = stageToDevice(point);
    SObject* hit = nullptr;
    m_root->hitTestSubtree(hit, m_displayMatrix, device, nullptr, false);
    return hit;
}

void DisplayList::invalidateHitCache() {
    m_hitCache = HitCache{};
    m_hitCacheNode = nullptr;
}

SObject* DisplayList::findPointerTarget(SPOINT point, int32_t mode) {
    const int32_t factor = antialiasFactor();
    const SPOINT device = stageToDevice(point);
    const SRECT& area = m_stageRect;
    if (!area.isEmpty() &&
        (device.x < area.xmin || device.x > area.xmax || device.y < area.ymin || device.y > area.ymax))
        return nullptr;
    SObject* root = m_root;
    // A node marked changed since marks the root too.
    const bool treeUnchanged =
        !root->hasFlag(SObject::kDescendantChanged) && !root->hasFlag(SObject::kNeedsRedraw);
    if (m_hitCache.valid && treeUnchanged && m_hitCache.mode == mode && m_hitCache.point.x == device.x &&
        m_hitCache.point.y == device.y) {
        // A cached node that was collected meanwhile left the tree: search
        // again.
        TXgc::GCWeakRef* cached = m_hitCacheNode;
        if (cached == nullptr)
            return nullptr;
        if (auto* node = cached->getAs<SObject>())
            return node;
    }

    TXgc::GCBase* gc = TXgc::GCBase::of(this);
    m_hitCacheNode = nullptr;
    m_hitCache.point = device;
    m_hitCache.mode = mode;
    m_hitCache.valid = treeUnchanged;

    TouchSearch search;
    const int32_t radius = kTouchRadius * factor;
    search.init(device, radius, radius, area);
    SObject* s = nullptr;
    root->findMouseTarget(s, m_displayMatrix, device, &search);
    SObject* t = search.bestNode;
    SObject* chosen = s;
    if (s == nullptr) {
        chosen = t;
    } else if (t != nullptr && t != s) {
        const SRECT sb = surfaceBoundsOf(s), tb = surfaceBoundsOf(t);
        const int64_t sArea = areaOf(sb), tArea = areaOf(tb);
        // An integer ratio above 20 without dividing: a candidate without
        // area is smaller than any.
        const bool muchSmaller = sArea >= (kAreaRatio + 1) * tArea;
        const bool stacked = s->swfVersion() <= kStackingVersion || !isBelow(t, s);
        if (muchSmaller && search.candidates < kCrowdedBox && inside(tb, sb) && stacked)
            chosen = t;
    }
    if (chosen != nullptr)
        m_hitCacheNode = gc->getWeakRef(chosen);
    return chosen;
}
