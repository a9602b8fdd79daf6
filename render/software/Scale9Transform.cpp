#include "render/software/Scale9Transform.h"

#include <initializer_list>

#include "display/geometry/FixedPoint.h"
#include "display/geometry/FloatGeometry.h"

namespace {

// The four destination positions along one axis: start, start + before,
// end − after, end. When the stretched length leaves less than one unit for
// the centre, both margins shrink in proportion. Bounds and grids come
// from content and lie anywhere in 32 bits: sums and differences are taken
// in 64 bits and saturate.
void stretchedLines(int32_t start, int32_t end, int64_t before, int64_t after, int32_t out[4]) {
    out[0] = start;
    out[3] = end;
    if (int64_t(start) + before + 1 > int64_t(end) - after) {
        int32_t k = fixedDiv(saturateToInt32(int64_t(end) - start), saturateToInt32(before + after + 1));
        out[1] = saturateToInt32(int64_t(start) + fixedMul(k, saturateToInt32(before)));
        out[2] = saturateToInt32(int64_t(end) - fixedMul(k, saturateToInt32(after)));
        return;
    }
    out[1] = saturateToInt32(int64_t(start) + before);
    out[2] = saturateToInt32(int64_t(end) - after);
}

MATRIX floatCopy(const MATRIX& m) {
    MATRIX copy = m;
    if (!copy.isFloat) {
        copy.toFloat();
    }
    return copy;
}

}  // namespace

void Scale9Transform::init(Scale9Transform& t, MatrixForm form, const MATRIX& rootMatrix) {
    t.grid = SRECT::empty();
    for (MATRIX& region : t.regions) {
        region.setIdentity(form);
    }
    t.rootMatrix = rootMatrix;
    t.toGridMatrix.setIdentity(form);
}

bool Scale9Transform::build(Scale9Transform& t, const MATRIX& nodeMatrix, const SRECT& grid,
                            const SRECT& contentBounds) {
    t.grid = grid;
    if (int64_t(grid.xmax) < int64_t(grid.xmin) + 1 || int64_t(grid.ymax) < int64_t(grid.ymin) + 1) {
        return false;
    }
    if (!nodeMatrix.isPositiveScaleOnly() || contentBounds.isEmpty()) {
        return false;
    }
    MATRIX s = nodeMatrix;
    s.setB(0);
    s.setC(0);
    const SRECT& bounds = contentBounds;
    int64_t left = int64_t(grid.xmin) - bounds.xmin, right = int64_t(bounds.xmax) - grid.xmax;
    int64_t top = int64_t(grid.ymin) - bounds.ymin, bottom = int64_t(bounds.ymax) - grid.ymax;
    if (left < 1 || right < 1 || top < 1 || bottom < 1) {
        return false;
    }
    SPOINT first, last;
    s.transformPoint({bounds.xmin, bounds.ymin}, first);
    s.transformPoint({bounds.xmax, bounds.ymax}, last);
    int32_t columns[4], rows[4];
    stretchedLines(first.x, last.x, left, right, columns);
    stretchedLines(first.y, last.y, top, bottom, rows);
    const int32_t sourceColumns[4] = {bounds.xmin, grid.xmin, grid.xmax, bounds.xmax};
    const int32_t sourceRows[4] = {bounds.ymin, grid.ymin, grid.ymax, bounds.ymax};
    MatrixForm form = t.regions[0].form();
    for (int r = 0; r < 3; r++) {
        for (int c = 0; c < 3; c++) {
            SRECT from{sourceColumns[c], sourceColumns[c + 1], sourceRows[r], sourceRows[r + 1]};
            SRECT to{columns[c], columns[c + 1], rows[r], rows[r + 1]};
            MATRIX::mapRectToRect(from, to, t.regions[r * 3 + c], form);
        }
    }
    return true;
}

int Scale9Transform::regionOf(const Scale9Transform& t, SPOINT point) {
    int row = point.y <= t.grid.ymin ? 0 : point.y < t.grid.ymax ? 1 : 2;
    int column = point.x <= t.grid.xmin ? 0 : point.x < t.grid.xmax ? 1 : 2;
    return row * 3 + column;
}

SPOINT Scale9Transform::mapPoint(const Scale9Transform& t, SPOINT point) {
    SPOINT inGrid, stretched, out;
    t.toGridMatrix.transformPoint(point, inGrid);
    t.regions[regionOf(t, inGrid)].transformPoint(inGrid, stretched);
    t.rootMatrix.transformPoint(stretched, out);
    return out;
}

FloatPoint Scale9Transform::mapFloatPoint(const Scale9Transform& t, FloatPoint point) {
    FloatPoint inGrid, stretched, out;
    floatCopy(t.toGridMatrix).transformFloatPoint(point, inGrid);
    int region = regionOf(t, {roundToInt32(inGrid.x), roundToInt32(inGrid.y)});
    floatCopy(t.regions[region]).transformFloatPoint(inGrid, stretched);
    floatCopy(t.rootMatrix).transformFloatPoint(stretched, out);
    return out;
}

SRECT Scale9Transform::mapRect(const Scale9Transform& t, const SRECT& rect) {
    SRECT out = SRECT::empty();
    for (SPOINT corner : {SPOINT{rect.xmin, rect.ymin}, SPOINT{rect.xmin, rect.ymax},
                          SPOINT{rect.xmax, rect.ymin}, SPOINT{rect.xmax, rect.ymax}}) {
        srectUnionPoint(out, mapPoint(t, corner));
    }
    return out;
}

void Scale9Transform::mapFramePoints(const Scale9Transform& t, const SRECT& rect, SPOINT out[3]) {
    out[0] = mapPoint(t, {rect.xmin, rect.ymin});
    out[1] = mapPoint(t, {rect.xmax, rect.ymin});
    out[2] = mapPoint(t, {rect.xmin, rect.ymax});
}

bool Scale9Transform::fillMatrix(const Scale9Transform& t, const SRECT& covered, MATRIX& out) {
    if (covered.xmax <= covered.xmin || covered.ymax <= covered.ymin)
        return false;
    const SPOINT frame[3] = {
        {covered.xmin, covered.ymin}, {covered.xmax, covered.ymin}, {covered.xmin, covered.ymax}};
    SPOINT mapped[3];
    mapFramePoints(t, covered, mapped);
    MATRIX::mapTriangleToTriangle(frame, mapped, out);
    return true;
}

int32_t Scale9Transform::mapLineWidth(const Scale9Transform& t, int32_t width) {
    MATRIX toGrid = t.toGridMatrix, root = t.rootMatrix, combined;
    MATRIX::concat(toGrid, root, combined);
    return combined.transformDistance(width);
}
