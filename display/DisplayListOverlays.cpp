// What the stage draws over its content: the focus frame around the node
// with keyboard focus, and the outlines of redrawn areas.
#include "display/DisplayList.h"
#include "display/SObject.h"
#include "display/SObjectDraw.h"
#include "display/edges/RectEdges.h"
#include "display/edges/ShapeEdges.h"
#include "memory/GCWeakRef.h"
#include "render/software/Rasterizer.h"

namespace {

constexpr uint32_t kFocusYellow = 0xFFFFFF00u;
// Pixels.
constexpr int32_t kFocusThickness = 3;

// Four rectangles `width` sub-pixels wide along the inside of `area`:
// left, right, top, bottom.
REdge* addFrame(NodeEdges& edges, Rasterizer& rasterizer, RenderHost& host, const SRECT& area, int32_t width,
                uint32_t argb) {
    RColor* colour = addSolidColour(edges, argb, nullptr, &rasterizer, 0);
    MATRIX identity;
    identity.setIdentity(MatrixForm::Fixed);
    const SRECT sides[4] = {{area.xmin, area.xmin + width, area.ymin, area.ymax},
                            {area.xmax - width, area.xmax, area.ymin, area.ymax},
                            {area.xmin, area.xmax, area.ymin, area.ymin + width},
                            {area.xmin, area.xmax, area.ymax - width, area.ymax}};
    for (const SRECT& side : sides)
        makeRectEdges(side, identity, colour, host, &edges.edges);
    rasterizer.addShape(edges.edges, colour);
    return edges.edges;
}

// Shown on the stage: the node and every ancestor up to the root visible.
bool shownUnder(const SObject* node, const SObject* root) {
    for (; node != nullptr; node = node->parent()) {
        if (!node->hasFlag(SObject::kVisible))
            return false;
        if (node == root)
            return true;
    }
    return false;
}

bool sameRect(const SRECT& a, const SRECT& b) {
    return a.xmin == b.xmin && a.xmax == b.xmax && a.ymin == b.ymin && a.ymax == b.ymax;
}

}  // namespace

void DisplayList::setFocusRect(SObject* owner, const SRECT& area) {
    invalidateFocusRect();
    m_focusOwner = owner;
    m_focusRect = owner != nullptr ? area : SRECT::empty();
    invalidateFocusRect();
}

void DisplayList::forgetFocusIn(SObject* subtree) {
    SObject* owner = m_focusOwner;
    if (owner != nullptr && subtree != nullptr && owner->isDescendantOf(subtree))
        setFocusRect(nullptr, SRECT::empty());
}

void DisplayList::followFocusOwner() {
    SObject* owner = m_focusOwner;
    if (owner == nullptr)
        return;
    if (!shownUnder(owner, m_root)) {
        setFocusRect(nullptr, SRECT::empty());
        return;
    }
    const SRECT bounds = surfaceBoundsOf(owner);
    if (!sameRect(bounds, m_focusRect))
        setFocusRect(owner, bounds);
}

bool DisplayList::isTracked(const SObject* node) const {
    for (const ButtonTracker& tracker : m_trackers) {
        const TXgc::GCWeakRef* held = tracker.object;
        if (held != nullptr && held->getAs<SObject>() == node)
            return true;
    }
    return false;
}

void DisplayList::invalidateFocusRect() {
    if (!m_focusRect.isEmpty())
        stageSurface()->addDirtyRect(m_focusRect, true);
}

REdge* DisplayList::drawFocusRect(NodeEdges& edges, Rasterizer& rasterizer, const RasterTarget& surface) {
    SObject* owner = m_focusOwner;
    // An owner taken off this stage or hidden shows no frame, nor one no
    // button tracker holds (a text field with the caret shows the caret).
    if (!m_showFocusRect || owner == nullptr || !shownUnder(owner, m_root) || !isTracked(owner) ||
        owner->renderSurface() != &surface || m_focusRect.isEmpty())
        return nullptr;
    return addFrame(edges, rasterizer, renderHost(), m_focusRect, kFocusThickness * rasterizer.aa(),
                    kFocusYellow);
}

REdge* DisplayList::drawOutline(NodeEdges& edges, Rasterizer& rasterizer, const SRECT& rect) {
    return addFrame(edges, rasterizer, renderHost(), rect, rasterizer.aa(), m_outlineColour);
}
