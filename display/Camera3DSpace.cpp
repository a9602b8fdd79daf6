#include "display/Camera3DSpace.h"

#include <algorithm>
#include <cmath>

#include "display/DisplayList.h"
#include "display/SObject.h"
#include "display/SObjectAuxiliaryData.h"
#include "display/geometry/FixedPoint.h"
#include "display/geometry/Matrix.h"
#include "display/geometry/PerspectiveProjectionRecord.h"
#include "display/geometry/Point.h"
#include "display/geometry/PolygonProjection.h"
#include "display/geometry/Rect.h"
#include "display/geometry/Transform3DRecord.h"

namespace {

constexpr int32_t kDefaultCameraStageTwips = 10000;

// Twips to the stage's sub-pixels at factor F.
MATRIX twipsToSubPixels(int32_t factor) {
    MATRIX scale;
    scale.setFloatScale(float(factor) / 20, float(factor) / 20);
    return scale;
}

}  // namespace

void fitCamera3D(SObject& node, int32_t factor, PerspectiveProjectionRecord& camera) {
    camera = node.findPerspectiveProjection();
    int32_t width = kDefaultCameraStageTwips, height = kDefaultCameraStageTwips;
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

void cameraSpace3D(const MATRIX& stageMatrix, int32_t factor, const PerspectiveProjectionRecord& camera,
                   MATRIX3D& out) {
    out.setFrom2D(stageMatrix, float(factor) / 20);
    out.m[12] -= camera.scaledCenterX;
    out.m[13] -= camera.scaledCenterY;
    out.m[14] += camera.focalLength;
}

const SObject& get3DMatrix(const SObject& node, MATRIX3D& out) {
    out = node.transform3D()->matrix;
    const SObject* top = &node;
    for (const SObject* up = node.parent(); up != nullptr && up->transform3D() != nullptr; up = up->parent()) {
        MATRIX3D::multiply(out, out, up->transform3D()->matrix);
        top = up;
    }
    return *top;
}

void parentStageMatrix(const SObject& node, MATRIX& out) {
    out.setIdentity(MatrixForm::Float);
    const DisplayList* list = node.getDisplayList();
    for (const SObject* up = node.parent(); up != nullptr && (list == nullptr || up != list->root());
         up = up->parent()) {
        MATRIX upper = up->contentMatrix();
        MATRIX::concat(out, upper, out);
    }
}

void nodeToCamera3D(const SObject& node, int32_t factor, const PerspectiveProjectionRecord& camera,
                    MATRIX3D& out) {
    MATRIX3D chain;
    const SObject& top = get3DMatrix(node, chain);
    MATRIX parents, stage;
    parentStageMatrix(top, parents);
    MATRIX toSubPixels = twipsToSubPixels(factor);
    MATRIX::concat(parents, toSubPixels, stage);
    MATRIX3D toCamera;
    cameraSpace3D(stage, factor, camera, toCamera);
    MATRIX3D::multiply(out, chain, toCamera);
}

void stageMatrix3D(const SObject& node, MATRIX3D& out) {
    MATRIX parents;
    if (node.transform3D() == nullptr) {
        MATRIX own = node.matrix();
        parentStageMatrix(node, parents);
        MATRIX::concat(own, parents, parents);
        out.setFrom2D(parents, 1);
        return;
    }
    MATRIX3D chain;
    const SObject& top = get3DMatrix(node, chain);
    parentStageMatrix(top, parents);
    MATRIX3D above;
    above.setFrom2D(parents, 1);
    MATRIX3D::multiply(out, chain, above);
}

bool localPointOnStage3D(SObject& node, const float point[3], float out[2]) {
    const DisplayList* list = node.getDisplayList();
    const int32_t factor = list != nullptr ? list->antialiasFactor() : 1;
    PerspectiveProjectionRecord camera;
    fitCamera3D(node, factor, camera);
    MATRIX3D full, projected;
    nodeToCamera3D(node, factor, camera, full);
    MATRIX3D::multiply(projected, full, camera.projection);
    float at[4];
    projected.transformPoint(point[0], point[1], point[2], at);
    if (at[3] == 0)
        return false;
    out[0] = at[0] / at[3] / float(factor);
    out[1] = at[1] / at[3] / float(factor);
    return true;
}

bool stageToTarget3D(const SObject& node, int32_t factor, const MATRIX& drawMatrix, MATRIX& out) {
    // The pass draws the node with the stage matrix of its top 3D node's
    // parent (3D nodes keep an identity 2D matrix), followed by what maps
    // the stage onto the surface: that map is what is wanted.
    MATRIX3D chain;
    const SObject& top = get3DMatrix(node, chain);
    MATRIX parents, stage, toStage;
    parentStageMatrix(top, parents);
    MATRIX toSubPixels = twipsToSubPixels(factor);
    MATRIX::concat(parents, toSubPixels, stage);
    if (stage.invert(toStage, MatrixForm::Float) == 0)
        return false;
    MATRIX drawn = drawMatrix;
    MATRIX::concat(toStage, drawn, out);
    return true;
}

bool stagePointOnPlane3D(SObject& node, float x, float y, float out[4]) {
    const DisplayList* list = node.getDisplayList();
    const int32_t factor = list != nullptr ? list->antialiasFactor() : 1;
    PerspectiveProjectionRecord camera;
    fitCamera3D(node, factor, camera);
    MATRIX3D full;
    nodeToCamera3D(node, factor, camera, full);
    stagePointToPlane(full, &camera, x, y, out);
    return !std::isnan(out[0]) && !std::isnan(out[1]);
}

bool hitPointOnPlane3D(SObject& node, SPOINT point, SPOINT& out) {
    const DisplayList* list = node.getDisplayList();
    if (list == nullptr)
        return false;
    float stage[2];
    SObject* parent = node.parent();
    if (parent != nullptr && parent->transform3D() != nullptr) {
        // Back through the parent's projection to the stage.
        const int32_t factor = list->antialiasFactor();
        PerspectiveProjectionRecord camera;
        fitCamera3D(*parent, factor, camera);
        MATRIX3D full;
        nodeToCamera3D(*parent, factor, camera, full);
        SPOINT projected;
        projectToPoint(full, point, projected, &camera);
        stage[0] = float(projected.x) / float(factor);
        stage[1] = float(projected.y) / float(factor);
    } else {
        MATRIX inverse;
        if (list->getDisplayMatrix().invert(inverse, MatrixForm::Float) == 0)
            return false;
        SPOINT twips;
        inverse.transformPoint(point, twips);
        stage[0] = float(twips.x) / 20;
        stage[1] = float(twips.y) / 20;
    }
    float local[4];
    if (!stagePointOnPlane3D(node, stage[0], stage[1], local))
        return false;
    out = {roundToInt32(double(local[0]) * 20), roundToInt32(double(local[1]) * 20)};
    return true;
}

void straightOnMatrix3D(const MATRIX3D& matrix, MATRIX& out) {
    const float* m = matrix.m;
    out.setIdentity(MatrixForm::Float);
    out.a.real = m[0], out.b.real = m[1], out.c.real = m[4], out.d.real = m[5];
    out.tx = roundToInt32(m[12]);
    out.ty = roundToInt32(m[13]);
}

namespace {

// The node's twips to the display surface's sub-pixels, as the render
// pass draws it.
MATRIX displayDrawMatrix(const SObject& node, const DisplayList& list) {
    MATRIX out = node.matrix(), parents;
    parentStageMatrix(node, parents);
    MATRIX::concat(out, parents, out);
    MATRIX display = list.getDisplayMatrix();
    MATRIX::concat(out, display, out);
    return out;
}

// Unites into `out` (display sub-pixels) where the 3D node drawn with
// `drawMatrix` shows: its flat content projected, then its 3D children
// (clip layers draw nothing of their own).
void uniteShown3D(SObject& node, int32_t factor, const MATRIX& drawMatrix, bool withoutStrokes, SRECT& out) {
    SRECT flat;
    MATRIX identity;
    identity.setIdentity(MatrixForm::Float);
    node.subtreeBounds(identity, flat, withoutStrokes, SObject::Bounds3D::kWithout3DChildren);
    if (!flat.isEmpty()) {
        PerspectiveProjectionRecord camera;
        fitCamera3D(node, factor, camera);
        MATRIX3D toCamera;
        nodeToCamera3D(node, factor, camera, toCamera);
        ProjectedVertex polygon[kProjectedPolygonMax];
        uint32_t count = 0;
        SRECT onStage;
        MATRIX toTarget;
        if (projectRectangle(toCamera, camera, flat, polygon, count, onStage) && count >= 3 &&
            stageToTarget3D(node, factor, drawMatrix, toTarget)) {
            SRECT shown;
            toTarget.transformRect(onStage, shown);
            srectUnion(out, shown);
        }
    }
    for (SObject* child = node.firstChild(); child != nullptr; child = child->nextSibling()) {
        if (child->transform3D() == nullptr || child->aux().clipDepth != 0)
            continue;
        MATRIX childDraw = child->matrix();
        MATRIX above = drawMatrix;
        MATRIX::concat(childDraw, above, childDraw);
        uniteShown3D(*child, factor, childDraw, withoutStrokes, out);
    }
}

}  // namespace

bool shownBounds3D(SObject& node, bool withoutStrokes, SRECT& out) {
    const DisplayList* list = node.getDisplayList();
    if (list == nullptr || node.transform3D() == nullptr)
        return false;
    const MATRIX draw = displayDrawMatrix(node, *list);
    MATRIX back;
    if (draw.invert(back, MatrixForm::Float) == 0)
        return false;
    SRECT shown = SRECT::empty();
    uniteShown3D(node, std::max(list->antialiasFactor(), 1), draw, withoutStrokes, shown);
    back.transformRect(shown, out);
    return true;
}
