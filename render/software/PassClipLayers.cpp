#include "render/software/PassClipLayers.h"

#include <algorithm>
#include <cstdint>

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

namespace {

bool isVerticalLine(const REdge& edge) {
    return edge.curve.anchor1.x == edge.curve.control.x && edge.curve.control.x == edge.curve.anchor2.x;
}

// The rectangle of an outline of two vertical edges spanning the same rows
// (horizontal edges bound nothing), in sub-pixels.
bool outlineRect(const REdge* edges, SRECT& rect) {
    const REdge* sides[2] = {};
    int count = 0;
    for (const REdge* edge = edges; edge != nullptr; edge = edge->next) {
        if (edge->curve.anchor1.y == edge->curve.anchor2.y && edge->curve.control.y == edge->curve.anchor1.y)
            continue;
        if (count == 2 || !isVerticalLine(*edge))
            return false;
        sides[count++] = edge;
    }
    if (count != 2 || sides[0]->curve.anchor1.x == sides[1]->curve.anchor1.x ||
        sides[0]->curve.anchor1.y != sides[1]->curve.anchor1.y ||
        sides[0]->curve.anchor2.y != sides[1]->curve.anchor2.y)
        return false;
    rect = {std::min(sides[0]->curve.anchor1.x, sides[1]->curve.anchor1.x),
            std::max(sides[0]->curve.anchor1.x, sides[1]->curve.anchor1.x), sides[0]->curve.anchor1.y,
            sides[0]->curve.anchor2.y};
    return true;
}

}  // namespace

bool PassClipLayers::clipRectOfChain(const RColor* innermost, int aa, SRECT& pixels) const {
    if (innermost == nullptr)
        return false;
    SRECT inside{INT32_MIN, INT32_MAX, INT32_MIN, INT32_MAX};
    for (const RColor* layer = innermost; layer != nullptr; layer = layer->clipLink) {
        int outlines = 0;
        SRECT rect;
        for (const Outline& outline : m_outlines) {
            if (!boundsLayer(outline.bounds, layer))
                continue;
            if (++outlines > 1 || !outlineRect(outline.edges, rect))
                return false;
        }
        if (outlines == 0)
            return false;
        inside = {std::max(inside.xmin, rect.xmin), std::min(inside.xmax, rect.xmax), std::max(inside.ymin, rect.ymin),
                  std::min(inside.ymax, rect.ymax)};
    }
    const int32_t half = aa / 2;
    pixels = {(inside.xmin + half) / aa, (inside.xmax + half) / aa, (inside.ymin + half) / aa,
              (inside.ymax + half) / aa};
    return true;
}

void PassClipLayers::release() {
    m_colours.clear();
    m_edges.clear();
    m_outlines.clear();
}
