#include "display/Camera3DSpace.h"

#include "display/DisplayList.h"
#include "display/SObject.h"
#include "display/geometry/Matrix.h"
#include "display/geometry/PerspectiveProjectionRecord.h"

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
