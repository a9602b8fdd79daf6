#include "display/edges/OutlineEdges.h"

#include "display/edges/EdgeBuilder.h"

void appendOutlineEdge(SPOINT from, SPOINT to, RColor* colour, uint8_t rule, bool keepHorizontal,
                       REdge** list, RenderHost& host) {
    if (from.y == to.y && !keepHorizontal)
        return;
    EdgeBuilder builder(host, list);
    builder.fill0 = colour;
    builder.fillRule = rule;
    SCURVE line;
    line.setLine(from, to);
    builder.addCurve(line);
}

void appendLineEdge(SPOINT from, SPOINT to, RColor* colour, REdge** list, RenderHost& host) {
    appendOutlineEdge(from, to, colour, kRuleEvenOdd, true, list, host);
}

void appendPolygonEdges(const SPOINT* corners, int count, RColor* colour, REdge** list, RenderHost& host) {
    for (int i = 0; i < count; i++)
        appendOutlineEdge(corners[i], corners[(i + 1) % count], colour, kRuleEvenOdd, false, list, host);
}
