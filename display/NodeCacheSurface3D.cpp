// The drawing of a 3D node: its subtree (but for its 3D children, drawn
// after it as polygons of their own) is cached flat in its own orientation
// (at the stage's scale, like a cacheAsBitmapMatrix of identity), and that
// bitmap is drawn as the polygon the node's 3D record projects through its
// camera (Camera3DSpace.h), filled by the perspective bitmap fill.
#include <algorithm>
#include <memory>

#include "display/Camera3DSpace.h"
#include "display/DisplayList.h"
#include "display/NodeCacheSurface.h"
#include "display/Projected3DBitmap.h"
#include "display/SObject.h"
#include "display/edges/EdgeBuilder.h"
#include "display/edges/ShapeEdges.h"
#include "display/geometry/Curve.h"
#include "display/geometry/FixedPoint.h"
#include "display/geometry/PerspectiveProjectionRecord.h"
#include "display/geometry/Transform3DRecord.h"
#include "render/software/Canvas.h"
#include "render/software/Rasterizer.h"
#include "render/software/TransformRecord.h"
#include "render/software/kernels/PerspectiveSpans.h"

namespace {

// A projected vertex (stage sub-pixels) on the surface drawn into.
SPOINT onTarget(const MATRIX& stageToTarget, const float* vertex) {
    const double x = vertex[0], y = vertex[1];
    return {roundToInt32(stageToTarget.getA() * x + stageToTarget.getC() * y + stageToTarget.tx),
            roundToInt32(stageToTarget.getB() * x + stageToTarget.getD() * y + stageToTarget.ty)};
}

}  // namespace

bool NodeCacheSurface::project3D(SObject& node, int32_t factor, const MATRIX& stageMatrix, Placement& placed) {
    if (!m_camera)
        m_camera = std::make_unique<PerspectiveProjectionRecord>();
    PerspectiveProjectionRecord& camera = *m_camera;
    fitCamera3D(node, factor, camera);
    MATRIX3D toCamera;
    nodeToCamera3D(node, factor, camera, toCamera);
    if (!stageToTarget3D(node, factor, stageMatrix, m_stageToTarget))
        return false;
    // The bitmap's sub-pixels back to the node's twips.
    MATRIX toNode;
    if (!placed.surfaceMatrix.invert(toNode, MatrixForm::Float))
        return false;
    MATRIX3D bitmapToNode;
    bitmapToNode.setFrom2D(toNode, 1);
    Transform3DRecord& record = *m_transform3D;
    MATRIX3D::multiply(record.renderMatrix, bitmapToNode, toCamera);

    const SRECT& f = placed.filterRect;
    const SRECT area{f.xmin * factor, f.xmax * factor, f.ymin * factor, f.ymax * factor};
    SRECT bounds;
    if (!record.projectRect(camera, area, bounds, true) || record.vertexCount() < 3)
        return false;

    // The mapping from target pixels back to the bitmap's texels: O its
    // corner, U and V its edges, in camera space.
    float origin[4], alongU[4], alongV[4];
    record.renderMatrix.transformPoint(float(area.xmin), float(area.ymin), 0, origin);
    record.renderMatrix.transformPoint(float(area.xmax), float(area.ymin), 0, alongU);
    record.renderMatrix.transformPoint(float(area.xmin), float(area.ymax), 0, alongV);
    for (int i = 0; i < 3; i++) {
        alongU[i] -= origin[i];
        alongV[i] -= origin[i];
    }
    const float* p = camera.projection.m;
    const float screen[4] = {camera.scale / p[0], -p[8] / camera.scale, camera.scale / p[5], -p[9] / camera.scale};
    record.setupMapping(origin, alongU, alongV, f.xmax - f.xmin, f.ymax - f.ymin, screen, false);
    m_stageToTarget.transformRect(bounds, placed.stageBounds);
    return true;
}

SRECT NodeCacheSurface::projectedBounds(SObject& node, const MATRIX& matrix) {
    const DisplayList* list = node.getDisplayList();
    const int32_t factor = list != nullptr ? list->antialiasFactor() : 1;
    Placement placed;
    if (!m_transform3D || !caches() || !place(node, matrix, factor, false, placed) ||
        !project3D(node, factor, matrix, placed))
        return SRECT::empty();
    return placed.stageBounds;
}

bool NodeCacheSurface::targetMapping(float factor, PerspectiveMapping& mapping) const {
    const Transform3DRecord& record = *m_transform3D;
    // The record maps stage pixels; the rows take the target's instead,
    // through the inverse of the stage-to-target map (in pixels).
    MATRIX fromTarget;
    if (m_stageToTarget.invert(fromTarget, MatrixForm::Float) == 0)
        return false;
    const float ia = float(fromTarget.getA()), ib = float(fromTarget.getB());
    const float ic = float(fromTarget.getC()), id = float(fromTarget.getD());
    const float itx = float(fromTarget.tx) / factor, ity = float(fromTarget.ty) / factor;
    mapping = PerspectiveMapping{};
    for (int row = 0; row < 3; row++) {
        const float* r = record.mapping()[row];
        mapping.rows[row][0] = r[0] * ia + r[1] * ib;
        mapping.rows[row][1] = r[0] * ic + r[1] * id;
        mapping.rows[row][2] = r[0] * itx + r[1] * ity + r[2];
        mapping.rows[row][3] = r[3];
    }
    mapping.limitU = record.texelLimitU();
    mapping.limitV = record.texelLimitV();
    // Pixels are sampled at their centres.
    mapping.pixelOffsetX = 0.5f;
    mapping.pixelOffsetY = 0.5f;
    return true;
}

bool NodeCacheSurface::projectOnTarget(SObject& node, int32_t factor, const MATRIX& drawMatrix,
                                       Projected3DBitmap& out) {
    Placement placed;
    if (!m_transform3D || !caches() || !place(node, drawMatrix, factor, false, placed) ||
        !project3D(node, factor, drawMatrix, placed) || !targetMapping(float(factor), out.mapping))
        return false;
    out.pixels = placed.pixels;
    out.surfaceMatrix = placed.surfaceMatrix;
    out.area = placed.filterRect;
    const Transform3DRecord& record = *m_transform3D;
    out.vertexCount = record.vertexCount();
    for (uint32_t i = 0; i < out.vertexCount; i++) {
        const SPOINT corner = onTarget(m_stageToTarget, record.polygon()[i]);
        out.polygon[i][0] = float(corner.x);
        out.polygon[i][1] = float(corner.y);
    }
    return out.vertexCount >= 3;
}

void NodeCacheSurface::add3DBitmap(Rasterizer& caller, const TransformRecord& state, RColor* clip) {
    const Transform3DRecord& record = *m_transform3D;
    Canvas* source = m_filterCanvas ? m_filterCanvas.get() : m_canvas.get();
    const SRECT own{0, m_placement.xmax - m_placement.xmin, 0, m_placement.ymax - m_placement.ymin};
    const SRECT reach = m_filterCanvas ? m_filterRect : own;
    m_bitmapFill.freeFillData();
    m_bitmapEdges->clear();
    m_view.wrapCanvas(source, reach.xmax - reach.xmin, reach.ymax - reach.ymin);

    PerspectiveMapping mapping{};
    if (!targetMapping(float(std::max(caller.aa(), 1)), mapping))
        return;
    const ColorTransform* paintColour = m_paintColour.hasTerms() ? &m_paintColour : nullptr;
    m_bitmapFill.setPerspectiveBitmap(paintColour, &m_view, mapping, true);

    EdgeBuilder builder(*m_host, &m_bitmapEdges->edges);
    builder.fill0 = &m_bitmapFill;
    builder.fillRule = kRuleWinding;
    const uint32_t count = record.vertexCount();
    bool added = false;
    for (uint32_t i = 0; i < count; i++) {
        const SPOINT a = onTarget(m_stageToTarget, record.polygon()[i]);
        const SPOINT b = onTarget(m_stageToTarget, record.polygon()[(i + 1) % count]);
        // An edge along one row bounds nothing.
        if (a.y == b.y)
            continue;
        SCURVE side;
        side.setLine(a, b);
        builder.addCurve(side);
        added = true;
    }
    if (!added)
        return;
    m_bitmapFill.orderKey = 0;
    m_bitmapFill.chainNext = nullptr;
    caller.addShape(m_bitmapEdges->edges, &m_bitmapFill, clip, state.layerStack.count > 0 ? &state.layerStack : nullptr);
}
