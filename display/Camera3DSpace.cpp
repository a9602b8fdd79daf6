#include "display/Camera3DSpace.h"

#include <algorithm>
#include <cmath>

#include "display/DisplayList.h"
#include "display/NodeCacheSurface.h"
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

namespace {

// The node that holds the camera the node is seen by (null for its root's
// default one).
const SObject* cameraOwner(const SObject& node) {
    for (const SObject* up = &node; up != nullptr; up = up->parent()) {
        if (up->perspectiveProjection() != nullptr)
            return up->parent() != nullptr ? up : nullptr;
    }
    return nullptr;
}

}  // namespace

void fitCamera3D(SObject& node, int32_t factor, PerspectiveProjectionRecord& camera) {
    camera = node.findPerspectiveProjection();
    // A root's centre is in stage pixels; another node's own camera has
    // its centre in that node's pixels: carried onto the stage through its
    // matrices, then into the space the camera stands in (a caching
    // ancestor's own).
    if (const SObject* owner = cameraOwner(node)) {
        MATRIX3D ownerToStage;
        stageMatrix3D(*owner, ownerToStage);
        float at[4];
        ownerToStage.transformPoint(camera.centerX * 20, camera.centerY * 20, 0, at);
        double x = at[0], y = at[1];
        MATRIX toStage, fromStage;
        if (cameraSpaceToStage3D(node, toStage) && toStage.invert(fromStage, MatrixForm::Float) != 0) {
            const double sx = x, sy = y;
            x = fromStage.getA() * sx + fromStage.getC() * sy + fromStage.tx;
            y = fromStage.getB() * sx + fromStage.getD() * sy + fromStage.ty;
        }
        camera.centerX = float(x / 20);
        camera.centerY = float(y / 20);
    }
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

namespace {

// Twips of the node's parent to those of `space` (null: the stage, its
// root left out), scroll offsets in.
void parentMatrixUpTo(const SObject& node, const SObject* space, MATRIX& out) {
    out.setIdentity(MatrixForm::Float);
    const DisplayList* list = node.getDisplayList();
    for (const SObject* up = node.parent();
         up != nullptr && up != space && (list == nullptr || up != list->root()); up = up->parent()) {
        MATRIX upper = up->contentMatrix();
        MATRIX::concat(out, upper, out);
    }
}

}  // namespace

void parentStageMatrix(const SObject& node, MATRIX& out) {
    parentMatrixUpTo(node, nullptr, out);
}

const SObject* cacheMatrixSpace3D(const SObject& node) {
    MATRIX3D chain;
    const SObject& top = get3DMatrix(node, chain);
    for (const SObject* up = top.parent(); up != nullptr; up = up->parent()) {
        const NodeCacheSurface* cache = up->cacheSurface();
        if (cache != nullptr && cache->cacheMatrix() != nullptr && cache->caches() &&
            !up->hasFlag(SObject::kIsMask) && up->aux().scale9Grid.isEmpty())
            return up;
    }
    return nullptr;
}

void parentCameraMatrix(const SObject& top, MATRIX& out) {
    parentMatrixUpTo(top, cacheMatrixSpace3D(top), out);
}

bool cameraSpaceToStage3D(const SObject& node, MATRIX& out) {
    const SObject* space = cacheMatrixSpace3D(node);
    if (space == nullptr) {
        out.setIdentity(MatrixForm::Float);
        return false;
    }
    MATRIX own = space->contentMatrix(), parents;
    parentStageMatrix(*space, parents);
    MATRIX::concat(own, parents, out);
    return true;
}

void nodeToCamera3D(const SObject& node, int32_t factor, const PerspectiveProjectionRecord& camera,
                    MATRIX3D& out) {
    MATRIX3D chain;
    const SObject& top = get3DMatrix(node, chain);
    MATRIX parents, stage;
    parentCameraMatrix(top, parents);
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
    MATRIX toStage;
    if (cameraSpaceToStage3D(node, toStage)) {
        const double x = double(out[0]) * 20, y = double(out[1]) * 20;
        out[0] = float((toStage.getA() * x + toStage.getC() * y + toStage.tx) / 20);
        out[1] = float((toStage.getB() * x + toStage.getD() * y + toStage.ty) / 20);
    }
    return true;
}

bool stageToTarget3D(const SObject& node, int32_t factor, const MATRIX& drawMatrix, MATRIX& out) {
    // The pass draws the node with the matrix of its top 3D node's parent
    // into the camera's space (3D nodes keep an identity 2D matrix),
    // followed by what maps that space onto the surface: that map is what
    // is wanted.
    MATRIX3D chain;
    const SObject& top = get3DMatrix(node, chain);
    MATRIX parents, stage, toStage;
    parentCameraMatrix(top, parents);
    MATRIX toSubPixels = twipsToSubPixels(factor);
    MATRIX::concat(parents, toSubPixels, stage);
    if (stage.invert(toStage, MatrixForm::Float) == 0)
        return false;
    MATRIX drawn = drawMatrix;
    MATRIX::concat(toStage, drawn, out);
    return true;
}

namespace {

// A point of the camera's space (pixels) on the node's plane.
bool cameraPointOnPlane3D(SObject& node, float x, float y, float out[4]) {
    const DisplayList* list = node.getDisplayList();
    const int32_t factor = list != nullptr ? list->antialiasFactor() : 1;
    PerspectiveProjectionRecord camera;
    fitCamera3D(node, factor, camera);
    MATRIX3D full;
    nodeToCamera3D(node, factor, camera, full);
    stagePointToPlane(full, &camera, x, y, out);
    return !std::isnan(out[0]) && !std::isnan(out[1]);
}

}  // namespace

bool stagePointOnPlane3D(SObject& node, float x, float y, float out[4]) {
    MATRIX toStage, fromStage;
    if (cameraSpaceToStage3D(node, toStage)) {
        if (toStage.invert(fromStage, MatrixForm::Float) == 0) {
            out[0] = out[1] = out[2] = out[3] = std::nanf("");
            return false;
        }
        const double sx = double(x) * 20, sy = double(y) * 20;
        x = float((fromStage.getA() * sx + fromStage.getC() * sy + fromStage.tx) / 20);
        y = float((fromStage.getB() * sx + fromStage.getD() * sy + fromStage.ty) / 20);
    }
    return cameraPointOnPlane3D(node, x, y, out);
}

bool hitPointOnPlane3D(SObject& node, SPOINT point, SPOINT& out) {
    const DisplayList* list = node.getDisplayList();
    if (list == nullptr)
        return false;
    float local[4];
    SObject* parent = node.parent();
    if (parent != nullptr && parent->transform3D() != nullptr) {
        // Back through the parent's projection into the camera's space.
        const int32_t factor = list->antialiasFactor();
        PerspectiveProjectionRecord camera;
        fitCamera3D(*parent, factor, camera);
        MATRIX3D full;
        nodeToCamera3D(*parent, factor, camera, full);
        SPOINT projected;
        projectToPoint(full, point, projected, &camera);
        if (!cameraPointOnPlane3D(node, float(projected.x) / float(factor), float(projected.y) / float(factor),
                                  local))
            return false;
    } else {
        MATRIX inverse;
        if (list->getDisplayMatrix().invert(inverse, MatrixForm::Float) == 0)
            return false;
        SPOINT twips;
        inverse.transformPoint(point, twips);
        if (!stagePointOnPlane3D(node, float(twips.x) / 20, float(twips.y) / 20, local))
            return false;
    }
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
