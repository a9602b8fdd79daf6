// The drawing of a 3D node: its subtree is cached flat in its own
// orientation (at the stage's scale, like a cacheAsBitmapMatrix of
// identity), and that bitmap is drawn as the polygon the node's 3D record
// projects through its camera, filled by the perspective bitmap fill.
//
// Camera space, in the stage's sub-pixels: the parent's stage matrix acts
// on x and y, depth scales like them (F / 20 a twip), the projection
// centre sits on the axis and the plane z = 0 lies one focal length away,
// so that an unturned object at z = 0 shows where and as large as its 2D
// self would.
#include <memory>

#include "display/DisplayList.h"
#include "display/NodeCacheSurface.h"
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

constexpr int32_t kDefaultStageTwips = 10000;

// The camera fitted to the stage the node is drawn on at factor F (its
// centre in sub-pixels), the display matrix left as the identity.
void fitCamera(SObject& node, int32_t factor, PerspectiveProjectionRecord& camera) {
    camera = node.findPerspectiveProjection();
    int32_t width = kDefaultStageTwips, height = kDefaultStageTwips;
    const DisplayList* list = node.getDisplayList();
    if (list != nullptr && !list->stageRect().isEmpty()) {
        const SRECT& stage = list->stageRect();
        width = stage.xmax - stage.xmin;
        height = stage.ymax - stage.ymin;
    }
    camera.scale = float(factor);
    camera.scaledCenterX = camera.scale * camera.centerX;
    camera.scaledCenterY = camera.scale * camera.centerY;
    camera.valid = false;
    MATRIX identity;
    identity.setIdentity(MatrixForm::Float);
    computePerspectiveProjection(camera, width, height, factor, identity);
}

}  // namespace

bool NodeCacheSurface::project3D(SObject& node, int32_t factor, const MATRIX& stageMatrix, Placement& placed) {
    if (!m_camera)
        m_camera = std::make_unique<PerspectiveProjectionRecord>();
    PerspectiveProjectionRecord& camera = *m_camera;
    fitCamera(node, factor, camera);

    // Node twips into camera space.
    MATRIX3D toCamera;
    toCamera.setFrom2D(stageMatrix, float(factor) / 20);
    toCamera.m[12] -= camera.scaledCenterX;
    toCamera.m[13] -= camera.scaledCenterY;
    toCamera.m[14] += camera.focalLength;
    // The bitmap's sub-pixels back to the node's twips.
    MATRIX toNode;
    if (!placed.surfaceMatrix.invert(toNode, MatrixForm::Float))
        return false;
    MATRIX3D bitmapToNode;
    bitmapToNode.setFrom2D(toNode, 1);
    Transform3DRecord& record = *m_transform3D;
    MATRIX3D::multiply(record.renderMatrix, bitmapToNode, record.matrix);
    MATRIX3D::multiply(record.renderMatrix, record.renderMatrix, toCamera);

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
    placed.stageBounds = bounds;
    return true;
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
    for (int row = 0; row < 3; row++) {
        for (int k = 0; k < 4; k++)
            mapping.rows[row][k] = record.mapping()[row][k];
    }
    mapping.limitU = record.texelLimitU();
    mapping.limitV = record.texelLimitV();
    // Pixels are sampled at their centres.
    mapping.pixelOffsetX = 0.5f;
    mapping.pixelOffsetY = 0.5f;
    const ColorTransform* paintColour = m_paintColour.hasTerms() ? &m_paintColour : nullptr;
    m_bitmapFill.setPerspectiveBitmap(paintColour, &m_view, mapping, true);

    EdgeBuilder builder(*m_host, &m_bitmapEdges->edges);
    builder.fill0 = &m_bitmapFill;
    builder.fillRule = kRuleWinding;
    const uint32_t count = record.vertexCount();
    bool added = false;
    for (uint32_t i = 0; i < count; i++) {
        const float* from = record.polygon()[i];
        const float* to = record.polygon()[(i + 1) % count];
        const SPOINT a{roundToInt32(from[0]), roundToInt32(from[1])};
        const SPOINT b{roundToInt32(to[0]), roundToInt32(to[1])};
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
