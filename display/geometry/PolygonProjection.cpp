#include "display/geometry/PolygonProjection.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "display/geometry/FixedPoint.h"
#include "display/geometry/Matrix3D.h"
#include "display/geometry/PerspectiveProjectionRecord.h"
#include "display/geometry/Rect.h"

namespace {

constexpr int32_t kClipLimit = 16382;

// The point on the edge from outside vertex o to inside vertex i where
// coordinate `axis` meets the threshold; its fourth float is left unset.
void intersection(float threshold, int axis, const float* o, const float* i, float* out) {
    const int c1 = (axis + 1) % 3, c2 = (axis + 2) % 3;
    const float f = std::fabs((threshold - o[axis]) / (i[axis] - o[axis]));
    out[axis] = threshold;
    out[c1] = o[c1] + f * (i[c1] - o[c1]);
    out[c2] = o[c2] + f * (i[c2] - o[c2]);
}

template <class Inside>
uint32_t clipPolygon(float threshold, int axis, const ProjectedVertex* in, uint32_t count, ProjectedVertex* out,
                     Inside inside) {
    // A convex polygon gains at most one vertex a pass; rounding (or NaN
    // coordinates) can make a projected one slightly concave, so the output
    // stops at the buffer's size.
    uint32_t written = 0;
    auto room = [&written] { return written < kProjectedPolygonMax; };
    for (uint32_t n = 0; n < count; n++) {
        const float* q = in[n];
        const float* r = in[(n + 1) % count];
        const bool qIn = inside(q[axis]), rIn = inside(r[axis]);
        if (qIn) {
            if (room())
                std::memcpy(out[written++], q, sizeof(ProjectedVertex));
            if (!rIn && room())
                intersection(threshold, axis, r, q, out[written++]);
        } else if (rIn && room()) {
            intersection(threshold, axis, q, r, out[written++]);
        }
    }
    return written;
}

}  // namespace

uint32_t clipPolygonMin(float threshold, int axis, const ProjectedVertex* in, uint32_t count, ProjectedVertex* out) {
    return clipPolygon(threshold, axis, in, count, out, [threshold](float v) { return v >= threshold; });
}

uint32_t clipPolygonMax(float threshold, int axis, const ProjectedVertex* in, uint32_t count, ProjectedVertex* out) {
    return clipPolygon(threshold, axis, in, count, out, [threshold](float v) { return v <= threshold; });
}

void projectVertices(const PerspectiveProjectionRecord& projection, ProjectedVertex* vertices, uint32_t count) {
    for (uint32_t i = 0; i < count; i++)
        projection.projection.projectPoint(vertices[i], vertices[i][0], vertices[i][1], vertices[i][2]);
}

uint32_t polygonBounds(const ProjectedVertex* vertices, uint32_t count, SRECT& out,
                       PerspectiveProjectionRecord& projection, const SRECT& clip) {
    float xmin = vertices[0][0], xmax = xmin, ymin = vertices[0][1], ymax = ymin;
    for (uint32_t i = 0; i < count; i++) {
        const float* v = vertices[i];
        projection.zMin = std::min(projection.zMin, v[2]);
        projection.zMax = std::max(projection.zMax, v[2]);
        xmin = std::min(xmin, v[0]);
        xmax = std::max(xmax, v[0]);
        ymin = std::min(ymin, v[1]);
        ymax = std::max(ymax, v[1]);
    }
    // Unsigned arithmetic: a saturated coordinate plus the factor wraps
    // rather than overflowing.
    const uint32_t n = uint32_t(roundToInt32(projection.scale));
    const uint32_t mask = 0u - n;
    out.xmin = int32_t(mask & uint32_t(roundToInt32(xmin)));
    out.xmax = int32_t(mask & (n + uint32_t(roundToInt32(xmax)) - 1));
    out.ymin = int32_t(mask & uint32_t(roundToInt32(ymin)));
    out.ymax = int32_t(mask & (n + uint32_t(roundToInt32(ymax)) - 1));
    uint32_t outcode = 0;
    if (xmin < float(clip.xmin))
        outcode |= kOutsideLeft;
    if (xmax > float(clip.xmax))
        outcode |= kOutsideRight;
    if (ymin < float(clip.ymin))
        outcode |= kOutsideTop;
    if (ymax > float(clip.ymax))
        outcode |= kOutsideBottom;
    return outcode;
}

bool projectRectangle(const MATRIX3D& renderMatrix, PerspectiveProjectionRecord& projection, const SRECT& rect,
                      ProjectedVertex* polygon, uint32_t& count, SRECT& out) {
    count = 0;
    if (rect.xmin == rect.xmax || rect.ymin == rect.ymax) {
        out.setEmpty();
        return false;
    }
    float corners[4][3];
    for (int i = 0; i < 4; i++) {
        const SPOINT corner = rect.getCorner(i);
        corners[i][0] = float(corner.x), corners[i][1] = float(corner.y), corners[i][2] = 0;
    }
    ProjectedVertex transformed[4];
    renderMatrix.transformPoints4(&corners[0][0], sizeof corners[0], 4, transformed);
    count = clipPolygonMin(projection.focalLength / 20, 2, transformed, 4, polygon);
    if (count == 0) {
        out = {0, 0, 0, 0};
        return true;
    }
    projectVertices(projection, polygon, count);
    const SRECT clip = {-kClipLimit, kClipLimit, -kClipLimit, kClipLimit};
    const uint32_t outcode = polygonBounds(polygon, count, out, projection, clip);
    ProjectedVertex spare[kProjectedPolygonMax];
    ProjectedVertex* from = polygon;
    ProjectedVertex* to = spare;
    auto pass = [&](uint32_t bit, bool minimum, float threshold, int axis) {
        if ((outcode & bit) == 0 || count == 0)
            return;
        count = minimum ? clipPolygonMin(threshold, axis, from, count, to) : clipPolygonMax(threshold, axis, from, count, to);
        std::swap(from, to);
    };
    pass(kOutsideLeft, true, -kClipLimit, 0);
    pass(kOutsideRight, false, kClipLimit, 0);
    pass(kOutsideTop, true, -kClipLimit, 1);
    pass(kOutsideBottom, false, kClipLimit, 1);
    if (from != polygon)
        std::memcpy(polygon, from, count * sizeof(ProjectedVertex));
    if (count == 0) {
        out = {0, 0, 0, 0};
        return true;
    }
    polygonBounds(polygon, count, out, projection, clip);
    if (out.xmin != out.xmax && out.ymin != out.ymax)
        return out.xmin != SRECT::kEmpty;
    out.setEmpty();
    return false;
}
