// The device area of a node's own character, as the dirty pass measures
// it: strokes that scale with the node grow its edge bounds through the
// matrix, strokes that keep their width by their width in sub-pixels.
#include "content/SCharacter.h"
#include "display/DisplayList.h"
#include "display/SObject.h"
#include "display/SObjectAuxiliaryData.h"
#include "display/StaticText.h"
#include "display/edges/DrawingCommandBuffer.h"
#include "display/geometry/StrokeBounds.h"
#include "player/CorePlayer.h"
#include "render/software/RatioInterpolation.h"

namespace {

// Content from this version on measures strokes; before it the outer
// bounds are all there is.
constexpr int kStrokeBoundsVersion = 8;
// Content from this version on leaves room for the last pixel's coverage
// on the right and bottom.
constexpr int kCoverageRoomVersion = 9;

int32_t displayListFactor(const SObject& node) {
    const DisplayList* list = node.getDisplayList();
    return list != nullptr ? list->antialiasFactor() : 0;
}

// A grid keeps every stroke's width; a shape inherits its parent's.
bool underScale9Grid(const SObject& node) {
    if (!node.aux().scale9Grid.isEmpty())
        return true;
    const SObject* parent = node.parent();
    const uint8_t kind = node.characterKind();
    return parent != nullptr && (kind == SCharacter::kShape || kind == SCharacter::kMorphShape) &&
           !parent->aux().scale9Grid.isEmpty();
}

uint8_t drawingLineScale(const SObject& node) {
    const DrawingCommandBuffer* drawing = node.graphics();
    if (drawing == nullptr)
        return kLineScaleBoth;
    uint8_t scale = 0;
    if (drawing->hasScaledStroke())
        scale |= kLineScaleScaling;
    if (drawing->hasFixedStroke())
        scale |= kLineScaleFixed;
    return scale != 0 ? scale : uint8_t(kLineScaleBoth);
}

}  // namespace

void SObject::calcBounds(const MATRIX& matrix, SRECT& out) {
    if (swfVersion() >= kStrokeBoundsVersion) {
        calcStrokeBounds(matrix, out);
        return;
    }
    out.setEmpty();
    const SCharacter* character = m_character;
    if (character == nullptr)
        return;
    SRECT local;
    if (character->kind() == SCharacter::kMorphShape)
        interpolateRect(character->bounds, character->endBounds, aux().ratio, local);
    else
        localBounds(true, local);
    if (!local.isEmpty())
        matrix.transformRect(local, out);
    if (character->kind() == SCharacter::kEditText && m_editText != nullptr)
        out.expand(displayListFactor(*this));
    else if (character->kind() == SCharacter::kStaticText)
        StaticText::addSelectionBounds(*this, matrix, out);
}

void SObject::calcStrokeBounds(const MATRIX& matrix, SRECT& out) {
    out.setEmpty();
    const SCharacter* character = m_character;
    if (character == nullptr)
        return;
    const int32_t aa = displayListFactor(*this);
    const uint8_t kind = character->kind();
    const uint8_t gridScale = underScale9Grid(*this) ? uint8_t(kLineScaleFixed) : uint8_t(0);
    if (kind == SCharacter::kMorphShape) {
        SRECT edge;
        SRECT outer;
        interpolateRect(character->edgeBounds, character->endEdgeBounds, aux().ratio, edge);
        interpolateRect(character->bounds, character->endBounds, aux().ratio, outer);
        strokeBounds(edge, outer, matrix, gridScale ? gridScale : character->shapeFlags, aa, out);
    } else if (kind == SCharacter::kShape) {
        SRECT edge;
        SRECT outer;
        localBounds(false, edge);
        localBounds(true, outer);
        strokeBounds(edge, outer, matrix, gridScale ? gridScale : character->shapeFlags, aa, out);
    } else {
        SRECT edge;
        SRECT outer;
        localBounds(false, edge);
        localBounds(true, outer);
        // Text has no strokes: its edges are its bounds.
        if (edge.isEmpty() || kind == SCharacter::kStaticText || kind == SCharacter::kEditText)
            edge = outer;
        if (outer.isEmpty())
            out.setEmpty();
        else if (srectNearlyEqual(edge, outer, 0) || matrix.isNearIdentity())
            matrix.transformRect(outer, out);
        else
            strokeBounds(edge, outer, matrix, gridScale ? gridScale : drawingLineScale(*this), aa, out);
        if (kind == SCharacter::kEditText && m_editText != nullptr)
            out.expand(aa);
        else if (kind == SCharacter::kStaticText)
            StaticText::addSelectionBounds(*this, matrix, out);
    }
    const DisplayList* list = getDisplayList();
    if (!out.isEmpty() && list != nullptr && list->player() != nullptr &&
        list->player()->getContentVersion() >= kCoverageRoomVersion) {
        out.xmax += (aa + 1) / 2;
        out.ymax += (aa + 1) / 2;
    }
}
