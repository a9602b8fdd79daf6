// A stage point taken down into a display node's coordinates in single
// precision: through the inverse of the node's matrices up to its display
// list's root, or, past a 3D node, onto that node's plane first.
#include "display/Camera3DSpace.h"
#include "display/DisplayList.h"
#include "display/SObject.h"
#include "display/geometry/FloatGeometry.h"
#include "display/geometry/Matrix.h"
#include "player/CorePlayer.h"

namespace {

// Runtimes before this one map no point for a node on no display list.
constexpr int32_t kMapsDetachedNodesFrom = 9;
// The 3D layer works in pixels, the point is in twips.
constexpr float kTwipsPerPixel = 20.0f;

// The point by the inverse of the matrix; a singular matrix leaves it.
void mapByInverse(const MATRIX& matrix, FloatPoint& point) {
    MATRIX inverse;
    if (matrix.invert(inverse, MatrixForm::Float) == 0)
        return;
    if (!inverse.isFloat)
        inverse.toFloat();
    inverse.transformFloatPoint(point, point);
}

}  // namespace

void CorePlayer::globalToLocalFloat(SObject* node, FloatPoint& point, bool withStageMatrix) {
    if (node == nullptr)
        return;
    DisplayList* list = node->getDisplayList();
    if (list == nullptr && minApiVersion() < kMapsDetachedNodesFrom)
        return;
    SObject* top = list != nullptr ? list->root() : nullptr;
    MATRIX below;
    below.setIdentity(MatrixForm::Float);
    for (SObject* step = node; step != nullptr && step != top; step = step->parent()) {
        if (step->transform3D() != nullptr) {
            // The plane of the 3D node takes the point; the matrices below
            // it bring it the rest of the way.
            if (withStageMatrix && list != nullptr)
                mapByInverse(list->getDisplayMatrix(), point);
            float onPlane[4];
            stagePointOnPlane3D(*step, point.x / kTwipsPerPixel, point.y / kTwipsPerPixel, onPlane);
            point = {onPlane[0] * kTwipsPerPixel, onPlane[1] * kTwipsPerPixel};
            mapByInverse(below, point);
            return;
        }
        MATRIX placed = step->contentMatrix();
        MATRIX::concat(below, placed, below);
    }
    if (withStageMatrix && list != nullptr) {
        MATRIX stage = list->getDisplayMatrix();
        MATRIX::concat(below, stage, below);
    }
    mapByInverse(below, point);
}
