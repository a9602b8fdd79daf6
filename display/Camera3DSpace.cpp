#include "display/Camera3DSpace.h"

#include <cmath>

#include "display/DisplayList.h"
#include "display/SObject.h"
#include "display/geometry/Matrix.h"
#include "display/geometry/PerspectiveProjectionRecord.h"
#include "display/geometry/Transform3DRecord.h"

namespace {

constexpr int32_t kDefaultCameraStageTwips = 10000;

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

bool stagePointOnPlane3D(SObject& node, float x, float y, float out[4]) {
    // The parents' matrices up to the stage's root, in the stage's
    // sub-pixels.
    const DisplayList* list = node.getDisplayList();
    const int32_t factor = list != nullptr ? list->antialiasFactor() : 1;
    MATRIX parents;
    parents.setIdentity(MatrixForm::Float);
    for (const SObject* up = node.parent(); up != nullptr && (list == nullptr || up != list->root());
         up = up->parent()) {
        MATRIX upper = up->matrix();
        MATRIX::concat(parents, upper, parents);
    }
    MATRIX toSubPixels, stage;
    toSubPixels.setFloatScale(float(factor) / 20, float(factor) / 20);
    MATRIX::concat(parents, toSubPixels, stage);
    PerspectiveProjectionRecord camera;
    fitCamera3D(node, factor, camera);
    MATRIX3D toCamera, full;
    cameraSpace3D(stage, factor, camera, toCamera);
    MATRIX3D::multiply(full, node.transform3D()->matrix, toCamera);
    stagePointToPlane(full, &camera, x, y, out);
    return !std::isnan(out[0]) && !std::isnan(out[1]);
}
