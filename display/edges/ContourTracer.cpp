#include "display/edges/ContourTracer.h"

#include <algorithm>

#include "render/software/RColor.h"
#include "render/software/REdge.h"

void ContourTracer::load(const REdge* edges, RColor* colours) {
    for (const REdge* e = edges; e; e = e->next) {
        Edge edge{e->curve, e->colour1, e->rule == kRuleTwoSided ? e->colour2 : nullptr,
                  e->rule,  e->tag,     false};
        if (e->dir < 0) {
            edge.curve.reverse();
        }
        m_edges.push_back(edge);
    }
    for (RColor* c = colours; c; c = c->chainNext) {
        m_fills.push_back(c);
    }
    // Equal sequence numbers keep the ring's order.
    std::stable_sort(m_fills.begin(), m_fills.end(), [](const RColor* a, const RColor* b) {
        return (a->orderKey & 0xFFFF) < (b->orderKey & 0xFFFF);
    });
}

int ContourTracer::trace() {
    for (RColor* colour : m_fills) {
        traceFill(colour);
    }
    m_fills.clear();
    m_edges.clear();
    return 1;
}

bool ContourTracer::bounds(const Edge& edge, const RColor* colour) const {
    return edge.fill0 == colour || edge.fill1 == colour;
}

void ContourTracer::orient(Edge& edge, const RColor* colour) {
    if (edge.fill0 != colour) {
        std::swap(edge.fill0, edge.fill1);
        edge.curve.reverse();
    }
}

ContourTracer::Edge* ContourTracer::edgeFrom(SPOINT point, const RColor* colour, bool anyDirection) {
    Edge* reversed = nullptr;
    for (Edge& e : m_edges) {
        if (!bounds(e, colour)) {
            continue;
        }
        SPOINT start = e.fill0 == colour ? e.curve.anchor1 : e.curve.anchor2;
        SPOINT end = e.fill0 == colour ? e.curve.anchor2 : e.curve.anchor1;
        if (samePoint(start, point)) {
            return &e;
        }
        if (anyDirection && !reversed && samePoint(end, point)) {
            reversed = &e;
        }
    }
    return reversed;
}

ContourTracer::Edge* ContourTracer::edgeTo(SPOINT point, const RColor* colour) {
    for (Edge& e : m_edges) {
        if (bounds(e, colour) && !e.collected &&
            samePoint(e.fill0 == colour ? e.curve.anchor2 : e.curve.anchor1, point)) {
            return &e;
        }
    }
    return nullptr;
}

void ContourTracer::traceFill(RColor* colour) {
    Edge* first = nullptr;
    for (Edge& e : m_edges) {
        if (bounds(e, colour)) {
            first = &e;
            break;
        }
    }
    if (!first) {
        return;
    }
    bool evenOdd = first->rule != kRuleWinding;
    fillOrder.push_back(colour->orderKey & 0xFFFF);
    fills.push_back(colour);
    points.push_back({kSeparator, kSeparator});
    points.push_back({evenOdd ? 2 : 1, int32_t(first->tag)});
    for (Edge* next = first; next;) {
        traceContour(next, colour, evenOdd);
        next = nullptr;
        for (Edge& e : m_edges) {
            if (bounds(e, colour)) {
                next = &e;
                break;
            }
        }
    }
}

void ContourTracer::traceContour(Edge* edge, const RColor* colour, bool evenOdd) {
    // Back to the start of the chain, so that an open chain is one contour;
    // a closed one stops where it comes round to an edge already walked.
    for (Edge& e : m_edges) {
        e.collected = false;
    }
    edge->collected = true;
    for (;;) {
        SPOINT start = edge->fill0 == colour ? edge->curve.anchor1 : edge->curve.anchor2;
        Edge* before = edgeTo(start, colour);
        if (!before) {
            break;
        }
        before->collected = true;
        edge = before;
    }
    orient(*edge, colour);
    commands.push_back(kMoveTo);
    points.push_back(edge->curve.anchor1);
    while (edge) {
        if (edge->curve.isLine) {
            commands.push_back(kLineTo);
        } else {
            commands.push_back(kCurveTo);
            points.push_back(edge->curve.control);
        }
        points.push_back(edge->curve.anchor2);
        edge->fill0 = nullptr;
        SPOINT end = edge->curve.anchor2;
        edge = edgeFrom(end, colour, evenOdd);
        if (edge) {
            orient(*edge, colour);
            if (!samePoint(edge->curve.anchor1, end)) {
                // Even-odd contours may run an edge against its side.
                edge->curve.reverse();
            }
        }
    }
}
