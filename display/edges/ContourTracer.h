// ContourTracer: regroups the edges of a shape by fill into closed
// contours, for consumers that take paths rather than edges (a shape turned
// into drawing commands, vector geometry). Shape edges carry a fill on each
// side and come in any order; the tracer follows, for one fill at a time,
// the edges that bound it from end point to end point, and writes path
// commands (1 move to, 2 line to, 3 curve to) and their points.
//
// Fills are taken in the order of their sequence numbers (the order keys
// their shape gave them). Each fill's points start with the separator pair
// and a pair of its fill rule (2 even-odd, 1 non-zero) and the tag of its
// edges.
#pragma once

#include <cstdint>
#include <vector>

#include "display/geometry/Curve.h"

class RColor;
struct REdge;

class ContourTracer {
public:
    static constexpr int32_t kSeparator = 0x7FFFFFF;
    enum Command : uint32_t { kMoveTo = 1, kLineTo = 2, kCurveTo = 3 };

    // Copies the edges (in the direction their outline ran) and queues the
    // colours of the list.
    void load(const REdge* edges, RColor* colours);
    // Traces every queued fill; the edges are dropped afterwards. 1.
    int trace();

    // Per traced fill its sequence number and the fill itself; the
    // commands and their points of all fills in order.
    std::vector<uint32_t> fillOrder;
    std::vector<const RColor*> fills;
    std::vector<uint32_t> commands;
    std::vector<SPOINT> points;

private:
    struct Edge {
        SCURVE curve;   // as the outline ran
        RColor* fill0;  // on the left; cleared once traced for it
        RColor* fill1;
        uint8_t rule;
        uint32_t tag;
        bool collected;  // on the backward walk of the current contour
    };

    bool bounds(const Edge& edge, const RColor* colour) const;
    // The edge with `colour` on its left: fills swapped and the curve
    // reversed when the colour was on its right.
    static void orient(Edge& edge, const RColor* colour);
    // An untraced edge of the colour that starts (ends, when allowed) at
    // the point; null when none does.
    Edge* edgeFrom(SPOINT point, const RColor* colour, bool anyDirection);
    Edge* edgeTo(SPOINT point, const RColor* colour);
    void traceFill(RColor* colour);
    // One contour from the start of the chain that leads to `edge`.
    void traceContour(Edge* edge, const RColor* colour, bool evenOdd);

    std::vector<Edge> m_edges;
    std::vector<RColor*> m_fills;
};
