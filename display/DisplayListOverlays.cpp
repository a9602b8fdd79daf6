// What the stage draws over its content: the focus frame around the node
// with keyboard focus, and the outlines of redrawn areas.
#include "display/DisplayList.h"
#include "display/SObject.h"
#include "display/SObjectDraw.h"
#include "display/edges/RectEdges.h"
#include "display/edges/ShapeEdges.h"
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

}  // namespace

void DisplayList::setFocusRect(SObject* owner, const SRECT& area) {
    invalidateFocusRect();
    m_focusOwner = owner;
    m_focusRect = owner != nullptr ? area : SRECT::empty();
    invalidateFocusRect();
}

void DisplayList::invalidateFocusRect() {
    if (!m_focusRect.isEmpty())
        stageSurface()->addDirtyRect(m_focusRect, true);
}

REdge* DisplayList::drawFocusRect(NodeEdges& edges, Rasterizer& rasterizer, const RasterTarget& surface) {
    SObject* owner = m_focusOwner;
    // An owner taken off this stage shows no frame.
    if (!m_showFocusRect || owner == nullptr || owner->getDisplayList() != this ||
        owner->renderSurface() != &surface || m_focusRect.isEmpty())
        return nullptr;
    return addFrame(edges, rasterizer, renderHost(), m_focusRect, kFocusThickness * rasterizer.aa(),
                    kFocusYellow);
}

REdge* DisplayList::drawOutline(NodeEdges& edges, Rasterizer& rasterizer, const SRECT& rect) {
    return addFrame(edges, rasterizer, renderHost(), rect, rasterizer.aa(), m_outlineColour);
}
