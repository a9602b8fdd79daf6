// PassClipLayers: the clip colours and copied mask outlines one paint pass
// makes for masks drawn as a whole subtree (script masks, and timeline
// masks with children). Queued edges and clipped fills point at them until
// the pass is painted, so they belong to the rasterizer that queued them and
// go only when nothing queued refers to them any more.
#pragma once

#include <deque>
#include <vector>

#include "render/software/RColor.h"
#include "render/software/REdge.h"

class Rasterizer;

class PassClipLayers {
public:
    // A new clip colour, prepared for the rasterizer's canvas.
    RColor* newClipColour(Rasterizer& rasterizer);
    // A new clip colour that is one member of `unite`: the united colour
    // is inside wherever any member is, so that the outlines of a mask's
    // shapes add up even where they overlap.
    RColor* newClipMember(Rasterizer& rasterizer, RColor* unite);
    // A copy of the edges, linked in their order, bounding the clip colour
    // alone: each keeps its rule, and the two sides of a two-sided edge are
    // both the clip colour. Null for no edges.
    REdge* copyOutline(const REdge* edges, RColor* clip);
    // An outline the pass queued itself for the clip colour `bounds`: its
    // edges and fill chain (null: the edges' own fills), added with the
    // enclosing clip colour `clip`.
    void noteOutline(REdge* edges, RColor* fills, RColor* clip, RColor* bounds);
    // Queues again the outlines of every clip layer in force at `innermost`
    // (it, the clip colours that gate it, and their members), after a paint
    // into a canvas with a GPU backing left the rasterizer empty: fills
    // added later are clipped as before.
    void restoreClipLayers(Rasterizer& rasterizer, const RColor* innermost) const;
    // Whether every clip layer in force at `innermost` is bounded by one
    // axis-aligned rectangle of this pass's outlines; then `pixels` is
    // their intersection in pixels (sub-pixels rounded by aa). False
    // without a clip layer.
    bool clipRectOfChain(const RColor* innermost, int aa, SRECT& pixels) const;
    // Frees everything made since the last release.
    void release();
    bool isEmpty() const { return m_colours.empty() && m_edges.empty() && m_outlines.empty(); }

private:
    struct Outline {
        REdge* edges;
        RColor* fills;
        RColor* clip;
        RColor* bounds;
    };

    std::deque<RColor> m_colours;
    std::deque<REdge> m_edges;
    std::vector<Outline> m_outlines;
};
