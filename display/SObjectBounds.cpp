// Transforms accumulated up a node's parent chain to the stage, and bounds
// measured down its subtree.
#include "content/SCharacter.h"
#include "display/Camera3DSpace.h"
#include "display/DisplayList.h"
#include "display/SObject.h"
#include "text/engine/script/TextLineDrawing.h"
#include "display/SObjectAuxiliaryData.h"
#include "display/edges/DrawingCommandBuffer.h"
#include "display/geometry/Transform3DRecord.h"
#include "render/software/TransformRecord.h"
#include "text/field/RichEdit.h"

namespace {

MATRIX uniformScale(float scale) {
    MATRIX m;
    m.setIdentity(MatrixForm::Float);
    m.a.real = scale;
    m.d.real = scale;
    return m;
}

// Sub-pixels per pixel of the stage the node is on; 1 off stage or before
// the stage has a matrix.
int32_t stageAntialiasFactorOf(const SObject& node) {
    const DisplayList* list = node.getDisplayList();
    return list != nullptr && list->camera().factor > 0 ? list->camera().factor : 1;
}

// out := the transform of `node` and everything above it.
bool accumulateTransform(const SObject* node, TransformRecord& out, bool undoDisplayScale) {
    const DisplayList* list = node->getDisplayList();
    if (list != nullptr && list->root() == node) {
        MATRIX stage = list->getDisplayMatrix();
        const float displayScale = list->camera().displayScale;
        if (undoDisplayScale && displayScale != 1.0f) {
            MATRIX undo = uniformScale(1.0f / displayScale);
            MATRIX::concat(stage, undo, stage);
        }
        out.matrix = stage;
        return true;
    }
    if (node->parent() == nullptr || !accumulateTransform(node->parent(), out, undoDisplayScale))
        return false;
    out.concatInPlace(node->contentMatrix(), &node->aux().colorTransform);
    return true;
}

}  // namespace

bool SObject::parentTransform(TransformRecord& out, bool undoDisplayScale) const {
    return m_parent != nullptr && accumulateTransform(m_parent, out, undoDisplayScale);
}

void SObject::concatenatedMatrix(MATRIX& out) const {
    TransformRecord chain(m_matrix.form());
    if (!parentTransform(chain, true)) {
        out = m_matrix;
        return;
    }
    chain.concatInPlace(m_matrix, nullptr);
    // Back from the stage's sub-pixels to twips.
    const int32_t factor = stageAntialiasFactorOf(*this);
    MATRIX twips = chain.matrix;
    if (!twips.isFloat)
        twips.toFloat();
    const double unit = 20.0 / factor;
    twips.setValues(twips.getA() * unit, twips.getB() * unit, twips.getC() * unit, twips.getD() * unit,
                    twips.tx * 20 / factor, twips.ty * 20 / factor);
    out = twips;
}

void SObject::concatenatedColorTransform(ColorTransform& out) const {
    TransformRecord chain(m_matrix.form());
    parentTransform(chain, false);
    chain.concatInPlace(m_matrix, &aux().colorTransform);
    out = chain.colorTransform;
}

void SObject::pixelBounds(SRECT& out) const {
    TransformRecord chain(m_matrix.form());
    if (parentTransform(chain, true))
        chain.concatInPlace(m_matrix, nullptr);
    else
        chain.matrix = m_matrix;
    // What shows: a 3D node and 3D nodes below where they are projected.
    SRECT measured;
    if (transform3D() == nullptr || !shownBounds3D(const_cast<SObject&>(*this), false, measured)) {
        localBounds(true, measured);
        for (const SObject* child = m_firstChild; child != nullptr; child = child->m_nextSibling) {
            SRECT childBounds;
            child->subtreeBounds(child->m_matrix, childBounds, false, Bounds3D::kProjected);
            srectUnion(measured, childBounds);
        }
    }
    if (measured.isEmpty())
        measured = {0, 0, 0, 0};
    SRECT device;
    chain.matrix.transformRect(measured, device);
    const int32_t size = stageAntialiasFactorOf(*this);
    const int32_t x = device.xmin / size, y = device.ymin / size;
    const int32_t width = (size + device.xmax - device.xmin - 1) / size;
    const int32_t height = (size + device.ymax - device.ymin - 1) / size;
    out.xmin = width > 0 ? x : x + width;
    out.xmax = width > 0 ? x + width : x;
    out.ymin = height > 0 ? y : y + height;
    out.ymax = height > 0 ? y + height : y;
}

void SObject::getBounds(SRECT& out, bool onStage, bool withoutStrokes) const {
    MATRIX matrix = m_matrix;
    if (onStage) {
        const DisplayList* list = getDisplayList();
        for (const SObject* node = m_parent; node != nullptr && (list == nullptr || node != list->root());
             node = node->m_parent) {
            MATRIX above = node->contentMatrix();
            MATRIX::concat(matrix, above, matrix);
        }
        if (list != nullptr) {
            MATRIX stage = list->getDisplayMatrix();
            MATRIX::concat(matrix, stage, matrix);
        }
    }
    subtreeBounds(matrix, out, withoutStrokes);
}

void SObject::subtreeBounds(const MATRIX& matrix, SRECT& out, bool withoutStrokes, Bounds3D mode) const {
    if (mode == Bounds3D::kProjected && transform3D() != nullptr) {
        // Finding the camera may give the root its default one.
        SRECT shown;
        if (shownBounds3D(const_cast<SObject&>(*this), withoutStrokes, shown)) {
            matrix.transformRect(shown, out);
            return;
        }
    }
    // Under a scroll rectangle: the content moved by the offset, cut to
    // the rectangle.
    MATRIX content = matrix;
    if (const SRECT* scroll = scrollRect()) {
        MATRIX offset;
        offset.setTranslation(-scroll->xmin, -scroll->ymin, matrix.form());
        MATRIX placed = matrix;
        MATRIX::concat(offset, placed, content);
    }
    SRECT own;
    localBounds(!withoutStrokes, own);
    content.transformRect(own, out);
    const Bounds3D below = mode == Bounds3D::kWithout3DChildren ? Bounds3D::kAsPlaced : mode;
    for (const SObject* child = m_firstChild; child != nullptr; child = child->m_nextSibling) {
        const Transform3DRecord* record = child->transform3D();
        if (mode == Bounds3D::kWithout3DChildren && record != nullptr)
            continue;
        MATRIX childMatrix = child->m_matrix;
        if (mode == Bounds3D::kStraightOn && record != nullptr)
            straightOnMatrix3D(record->matrix, childMatrix);
        MATRIX above = content;
        MATRIX::concat(childMatrix, above, childMatrix);
        SRECT childBounds;
        child->subtreeBounds(childMatrix, childBounds, withoutStrokes, below);
        srectUnion(out, childBounds);
    }
    if (scrollRect() != nullptr && !out.isEmpty()) {
        SRECT clip;
        scrollClipBounds(matrix, clip);
        srectIntersect(out, out, clip);
    }
}

void SObject::localBounds(bool withStrokes, SRECT& out) const {
    out.setEmpty();
    const SCharacter* character = m_character;
    if (character == nullptr)
        return;
    switch (character->kind()) {
        case SCharacter::kSprite:
        case SCharacter::kEngineSprite:
        case SCharacter::kRootMovie:
            // A sprite's own content is what script drew into it; a text
            // line's its glyphs.
            if (PlayerScript::textLineInkBounds(*this, out))
                return;
            drawingBounds(withStrokes, out);
            return;
        case SCharacter::kShape:
            out = withStrokes || swfVersion() < 8 ? character->bounds : character->edgeBounds;
            drawingBounds(withStrokes, out);
            return;
        case SCharacter::kEditText:
            // A text field's bounds are its own: made by script, or fitted
            // to its text.
            if (RichEdit* field = m_editText) {
                out = field->computeAutoSizeBounds();
                return;
            }
            out = character->bounds;
            return;
        default:
            // Content made before SWF 8 measured shapes with their strokes.
            out = withStrokes || swfVersion() < 8 ? character->bounds : character->edgeBounds;
            return;
    }
}

void SObject::drawingBounds(bool withStrokes, SRECT& out) const {
    if (withStrokes && m_graphics != nullptr && m_graphics->boundsStale())
        measureDrawingBounds();
    if (m_graphics != nullptr && m_graphics->count() != 0)
        srectUnion(out, withStrokes ? m_graphics->strokeBounds() : m_graphics->fillBounds());
}
