// What the stage draws over its content: the focus frame around the node
// with keyboard focus, and the outlines of redrawn areas.
#include <algorithm>
#include <array>

#include "display/DisplayList.h"
#include "display/SObject.h"
#include "display/SObjectDraw.h"
#include "display/edges/RectEdges.h"
#include "display/edges/ShapeEdges.h"
#include "memory/GCWeakRef.h"
#include "render/gpu/interface/GLRenderInterface.h"
#include "render/software/Rasterizer.h"

namespace {

constexpr uint32_t kFocusYellow = 0xFFFFFF00u;
// Pixels.
constexpr int32_t kFocusThickness = 3;

// Four rectangles `width` sub-pixels wide along the inside of `area`:
// left, right, top, bottom.
std::array<SRECT, 4> frameSides(const SRECT& area, int32_t width) {
    return {SRECT{area.xmin, area.xmin + width, area.ymin, area.ymax},
            SRECT{area.xmax - width, area.xmax, area.ymin, area.ymax},
            SRECT{area.xmin, area.xmax, area.ymin, area.ymin + width},
            SRECT{area.xmin, area.xmax, area.ymax - width, area.ymax}};
}

REdge* addFrame(NodeEdges& edges, Rasterizer& rasterizer, RenderHost& host, const SRECT& area, int32_t width,
                uint32_t argb) {
    RColor* colour = addSolidColour(edges, argb, nullptr, &rasterizer, 0);
    MATRIX identity;
    identity.setIdentity(MatrixForm::Fixed);
    for (const SRECT& side : frameSides(area, width))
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

bool DisplayList::showsFocusFrameOn(const RasterTarget& surface) const {
    SObject* owner = m_focusOwner;
    // An owner taken off this stage or hidden shows no frame, nor one no
    // button tracker holds (a text field with the caret shows the caret).
    return m_showFocusRect && owner != nullptr && shownUnder(owner, m_root) && isTracked(owner) &&
           owner->renderSurface() == &surface && !m_focusRect.isEmpty();
}

REdge* DisplayList::drawFocusRect(NodeEdges& edges, Rasterizer& rasterizer, const RasterTarget& surface) {
    if (!showsFocusFrameOn(surface))
        return nullptr;
    return addFrame(edges, rasterizer, renderHost(), m_focusRect, kFocusThickness * rasterizer.aa(),
                    kFocusYellow);
}

void DisplayList::drawFocusRectGpu(GLRenderInterface& ri) {
    RasterTarget* stage = stageSurface();
    if (stage == nullptr || !showsFocusFrameOn(*stage))
        return;
    // The area is in sub-pixels of the stage surface, as the interface's
    // anti-alias units are.
    SolidColorFill yellow;
    yellow.setColour(kFocusYellow);
    GpuDrawState state{};
    state.matrix.setIdentity(MatrixForm::Float);
    if (!ri.setupFill(state, nullptr, 0, yellow, nullptr, 1, nullptr))
        return;
    for (const SRECT& side : frameSides(m_focusRect, kFocusThickness * std::max(ri.antialiasScale(), 1)))
        ri.fillRect(float(side.xmin), float(side.ymin), float(side.xmax), float(side.ymax));
}

REdge* DisplayList::drawOutline(NodeEdges& edges, Rasterizer& rasterizer, const SRECT& rect) {
    return addFrame(edges, rasterizer, renderHost(), rect, rasterizer.aa(), m_outlineColour);
}
