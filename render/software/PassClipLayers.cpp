#include "render/software/PassClipLayers.h"

#include "render/software/Rasterizer.h"

RColor* PassClipLayers::newClipColour(Rasterizer& rasterizer) {
    RColor& colour = m_colours.emplace_back();
    colour.setFillType(FillType::Clip);
    colour.flags |= RColor::kClipColour;
    colour.buildCache(&rasterizer);
    return &colour;
}

RColor* PassClipLayers::newClipMember(Rasterizer& rasterizer, RColor* unite) {
    RColor* member = newClipColour(rasterizer);
    member->nextClipMember = unite->clipMembers;
    unite->clipMembers = member;
    return member;
}

REdge* PassClipLayers::copyOutline(const REdge* edges, RColor* clip) {
    REdge* head = nullptr;
    REdge** link = &head;
    for (const REdge* edge = edges; edge != nullptr; edge = edge->next) {
        REdge& copy = m_edges.emplace_back(*edge);
        copy.next = nullptr;
        copy.bucketNext = nullptr;
        copy.colour1 = clip;
        copy.colour2 = edge->rule == kRuleTwoSided ? clip : nullptr;
        *link = &copy;
        link = &copy.next;
    }
    if (head != nullptr)
        m_outlines.push_back({head, nullptr, nullptr, clip});
    return head;
}

void PassClipLayers::noteOutline(REdge* edges, RColor* fills, RColor* clip, RColor* bounds) {
    if (edges != nullptr)
        m_outlines.push_back({edges, fills, clip, bounds});
}

namespace {

// Whether `colour` is the clip colour `layer` or one of its members.
bool boundsLayer(const RColor* colour, const RColor* layer) {
    if (colour == layer)
        return true;
    for (const RColor* member = layer->clipMembers; member != nullptr; member = member->nextClipMember)
        if (member == colour)
            return true;
    return false;
}

}  // namespace

void PassClipLayers::restoreClipLayers(Rasterizer& rasterizer, const RColor* innermost) const {
    for (const RColor* layer = innermost; layer != nullptr; layer = layer->clipLink)
        for (const Outline& outline : m_outlines)
            if (boundsLayer(outline.bounds, layer))
                rasterizer.addShape(outline.edges, outline.fills, outline.clip, nullptr);
}

void PassClipLayers::release() {
    m_colours.clear();
    m_edges.clear();
    m_outlines.clear();
}
