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
    return head;
}

void PassClipLayers::release() {
    m_colours.clear();
    m_edges.clear();
}
