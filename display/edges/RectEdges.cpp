#include "display/edges/RectEdges.h"

#include "display/edges/EdgeBuilder.h"
#include "display/geometry/Matrix.h"
#include "display/geometry/Rect.h"

void makeRectEdges(const SRECT& rect, const MATRIX& matrix, RColor* colour, RenderHost& host,
                   REdge** edgeList) {
    SPOINT corners[4] = {
        {rect.xmin, rect.ymin}, {rect.xmax, rect.ymin}, {rect.xmax, rect.ymax}, {rect.xmin, rect.ymax}};
    for (SPOINT& corner : corners)
        matrix.transformPoint(corner, corner);
    EdgeBuilder builder(host, edgeList);
    builder.fill0 = colour;
    builder.fillRule = kRuleWinding;
    for (int i = 0; i < 4; i++) {
        SCURVE side;
        side.setLine(corners[i], corners[(i + 1) % 4]);
        builder.addCurve(side);
    }
}
