#include "display/NodeScale9.h"

#include "content/SCharacter.h"
#include "display/SObject.h"
#include "display/SObjectAuxiliaryData.h"
#include "display/edges/DrawingCommandBuffer.h"
#include "render/software/RatioInterpolation.h"
#include "render/software/Scale9Transform.h"

namespace {

// Children's bounds are moved by their matrices from this version on.
constexpr int kTransformedChildBoundsVersion = 12;

bool isShapeKind(int32_t kind) {
    return kind == SCharacter::kShape || kind == SCharacter::kMorphShape;
}

// What the node's own character covers in its coordinates.
SRECT recordBounds(const SObject& node) {
    const SCharacter* character = node.character();
    if (character == nullptr)
        return SRECT::empty();
    switch (character->kind()) {
        case SCharacter::kStaticText:
        case SCharacter::kEditText:
            return SRECT::empty();
        case SCharacter::kMorphShape: {
            SRECT out;
            interpolateRect(character->bounds, character->endBounds, node.aux().ratio, out);
            return out;
        }
        default:
            return character->bounds;
    }
}

void unite(SRECT& into, const SRECT& rect) {
    if (rect.isEmpty())
        return;
    srectUnionPoint(into, {rect.xmin, rect.ymin});
    srectUnionPoint(into, {rect.xmax, rect.ymax});
}

// The character's records and what script drew over them, strokes
// included as in a shape's own bounds.
SRECT characterBounds(const SObject& node) {
    SRECT bounds = recordBounds(node);
    if (const DrawingCommandBuffer* drawing = node.graphics(); drawing != nullptr && drawing->count() != 0)
        unite(bounds, drawing->strokeBounds());
    return bounds;
}

}  // namespace

SRECT scale9ContentBounds(const SObject& node) {
    SRECT result = SRECT::empty();
    unite(result, characterBounds(node));
    for (const SObject* child = node.firstChild(); child != nullptr; child = child->nextSibling()) {
        SRECT bounds = characterBounds(*child);
        if (!bounds.isEmpty() && child->swfVersion() >= kTransformedChildBoundsVersion) {
            SRECT moved;
            child->matrix().transformRect(bounds, moved);
            bounds = moved;
        }
        unite(result, bounds);
    }
    return result;
}

const Scale9Transform* scale9ForNode(const SObject& node, const MATRIX& matrix, Scale9Transform& storage,
                                     const Scale9Transform* inherited) {
    if (!isShapeKind(node.characterKind()))
        inherited = nullptr;
    const SRECT& grid = node.aux().scale9Grid;
    if (grid.isEmpty()) {
        if (inherited == nullptr)
            return nullptr;
        storage = *inherited;
        MATRIX own = node.matrix();
        MATRIX toGrid = inherited->toGridMatrix;
        MATRIX::concat(own, toGrid, storage.toGridMatrix);
        return &storage;
    }
    // Float matrices from SWF 8 on, as the player keeps them.
    Scale9Transform::init(storage, node.swfVersion() >= 8 ? MatrixForm::Float : MatrixForm::Fixed, matrix);
    if (Scale9Transform::build(storage, node.matrix(), grid, scale9ContentBounds(node)))
        return &storage;
    return inherited;
}
