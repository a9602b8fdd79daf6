// Where the stage has content, for a platform that composites layers: the
// device bounds of every visible node below the stage, merged until none
// touch, in pixels. Too many regions mean the whole stage.
#include "display/DisplayList.h"
#include "display/SObject.h"
#include "player/view/View.h"

namespace {

struct RegionWalk {
    SRECT* regions;
    int32_t count = 0;
    int32_t factor;
    bool overflow = false;
};

void collectRegions(const SObject& node, int32_t depth, RegionWalk& walk) {
    if (depth > 0) {
        SRECT bounds = node.bounds();
        if (!bounds.isEmpty() && bounds.xmin <= bounds.xmax && bounds.ymin <= bounds.ymax) {
            if (walk.count == DisplayList::kMaxContentRegions) {
                walk.overflow = true;
                return;
            }
            bounds.expand(walk.factor);
            walk.regions[walk.count++] = bounds;
        }
    }
    for (const SObject* child = node.firstChild(); child != nullptr && !walk.overflow;
         child = child->nextSibling()) {
        if (child->hasFlag(SObject::kVisible))
            collectRegions(*child, depth + 1, walk);
    }
}

bool meet(const SRECT& a, const SRECT& b) {
    return a.xmin <= b.xmax && b.xmin <= a.xmax && a.ymin <= b.ymax && b.ymin <= a.ymax;
}

}  // namespace

void DisplayList::calcContentRegions() {
    m_contentRegionCount = 0;
    if (m_view == nullptr || !m_view->layerManager().wantsContentRegions)
        return;
    const int32_t factor = camera().factor > 0 ? camera().factor : 1;
    RegionWalk walk{m_contentRegions, 0, factor};
    collectRegions(*m_root, 0, walk);
    if (walk.overflow)
        return;
    if (walk.count == 0) {
        m_contentRegions[0].setEmpty();
        m_contentRegionCount = 1;
        return;
    }
    // Merge until no two regions touch.
    for (bool merged = true; merged;) {
        merged = false;
        for (int32_t i = 0; i < walk.count && !merged; i++) {
            for (int32_t k = i + 1; k < walk.count && !merged; k++) {
                if (m_contentRegions[i].isEmpty() || m_contentRegions[k].isEmpty() ||
                    !meet(m_contentRegions[i], m_contentRegions[k]))
                    continue;
                srectUnion(m_contentRegions[i], m_contentRegions[k]);
                m_contentRegions[k].setEmpty();
                merged = true;
            }
        }
    }
    if (factor != 1) {
        for (int32_t i = 0; i < walk.count; i++) {
            SRECT& r = m_contentRegions[i];
            if (!r.isEmpty())
                r = {r.xmin / factor, r.xmax / factor, r.ymin / factor, r.ymax / factor};
        }
    }
    m_contentRegionCount = walk.count;
}
