// The scroll rectangle: a node shows the part of its content under the
// rectangle at its own origin, clipped to the rectangle's size. Its own
// drawing and its children are placed through the scroll offset; the clip
// is a rectangle of the node's placed space, drawn as a clip layer, cut
// from the device bounds of everything below and tested by hit tests.
#include "display/DisplayList.h"
#include "display/NodeCacheSurface.h"
#include "display/SObject.h"
#include "display/edges/RectEdges.h"
#include "display/edges/ShapeEdges.h"
#include "render/software/PassClipLayers.h"
#include "render/software/REdge.h"
#include "render/software/Rasterizer.h"

namespace {

// {0, width, 0, height} of the scroll rectangle: the clip in the node's
// placed space.
SRECT scrollClipArea(const SRECT& scroll) {
    return {0, scroll.xmax - scroll.xmin, 0, scroll.ymax - scroll.ymin};
}

}  // namespace

const SRECT* SObject::scrollRect() const {
    const NodeCacheSurface* surface = m_cacheSurface;
    if (surface == nullptr || (surface->options() & NodeCacheSurface::kScrollRect) == 0)
        return nullptr;
    return &surface->scrollRect();
}

void SObject::setScrollRect(const SRECT* rect) {
    if (rect == nullptr && scrollRect() == nullptr)
        return;
    ensureCacheSurface().setScrollRect(rect);
    setDirty(kNeedsRedraw);
}

MATRIX SObject::contentMatrix() const {
    const SRECT* scroll = scrollRect();
    if (scroll == nullptr)
        return m_matrix;
    MATRIX offset;
    offset.setTranslation(-scroll->xmin, -scroll->ymin, m_matrix.form());
    MATRIX own = m_matrix;
    MATRIX out;
    MATRIX::concat(offset, own, out);
    return out;
}

void SObject::scrollClipBounds(const MATRIX& placed, SRECT& out) const {
    const SRECT* scroll = scrollRect();
    if (scroll == nullptr) {
        out.setEmpty();
        return;
    }
    placed.transformRect(scrollClipArea(*scroll), out);
}

bool SObject::insideScrollClip(const MATRIX& placed, SPOINT point) const {
    const SRECT* scroll = scrollRect();
    if (scroll == nullptr)
        return true;
    MATRIX inverse;
    if (!placed.invert(inverse, MatrixForm::Float))
        return false;
    SPOINT local;
    inverse.transformPoint(point, local);
    const SRECT area = scrollClipArea(*scroll);
    return local.x >= area.xmin && local.x < area.xmax && local.y >= area.ymin && local.y < area.ymax;
}

RColor* SObject::openScrollClip(Rasterizer& rasterizer, const MATRIX& placed, RColor* clip) {
    const SRECT* scroll = scrollRect();
    DisplayList* list = getDisplayList();
    if (scroll == nullptr || list == nullptr)
        return clip;
    // The outline is copied into the pass's store, which keeps it as long
    // as the queued pass needs it.
    PassClipLayers& store = rasterizer.passClipLayers();
    RColor* layer = store.newClipColour(rasterizer);
    RColor* member = store.newClipMember(rasterizer, layer);
    NodeEdges outline(list->renderHost());
    makeRectEdges(scrollClipArea(*scroll), placed, member, list->renderHost(), &outline.edges);
    if (REdge* copy = store.copyOutline(outline.edges, member))
        rasterizer.addShape(copy, nullptr);
    rasterizer.addShape(nullptr, layer, clip, nullptr);
    return layer;
}
