#include "display/SObjectCoordinates.h"

#include "content/SCharacter.h"
#include "display/DisplayList.h"
#include "display/SObject.h"
#include "display/geometry/Rect.h"
#include "render/software/RasterTarget.h"

namespace {

// The anti-aliasing factor of what the node draws into: its own surface,
// else its stage's; 1 without either.
int32_t drawingAntialiasFactorOf(const SObject& node) {
    if (RasterTarget* target = node.renderSurface())
        return target->antialiasFactor();
    DisplayList* list = node.getDisplayList();
    RasterTarget* stage = list ? list->stageSurface() : nullptr;
    return stage ? stage->antialiasFactor() : 1;
}

}  // namespace

void calcSurfaceBounds(const SObject& node, SRECT& result, bool hitArea) {
    result.setEmpty();
    if (node.renderSurface() == nullptr || node.getDisplayList() == nullptr)
        return;
    const int32_t kind = node.characterKind();
    if ((kind == SCharacter::kSprite || kind == SCharacter::kEngineSprite) && !hitArea)
        result = node.bounds();
}

void getGlobalBounds(const SObject& node, SRECT& result, bool surface) {
    result = node.bounds();
    if (result.isEmpty())
        return;
    const int32_t f = drawingAntialiasFactorOf(node);
    if (surface) {
        const int32_t scale = 20 / f;
        result = {result.xmin * scale, result.xmax * scale, result.ymin * scale, result.ymax * scale};
        return;
    }
    const SRECT pixels{result.xmin / f, result.xmax / f, result.ymin / f, result.ymax / f};
    MATRIX inverse;
    if (DisplayList* list = node.getDisplayList())
        list->getDisplayMatrix().invert(inverse, MatrixForm::Float);
    else
        inverse.setIdentity(MatrixForm::Float);
    inverse.transformRect(pixels, result);
}
