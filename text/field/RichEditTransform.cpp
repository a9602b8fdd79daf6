// The field-to-device matrix and the view rectangle it places.
#include "content/ScriptThread.h"
#include "display/DisplayList.h"
#include "display/SObject.h"
#include "player/CorePlayer.h"
#include "text/field/RichEdit.h"

namespace {

MATRIX inForm(MATRIX matrix, MatrixForm form) {
    if (form == MatrixForm::Float && !matrix.isFloat)
        matrix.toFloat();
    else if (form == MatrixForm::Fixed && matrix.isFloat)
        matrix.toFixed();
    return matrix;
}

}  // namespace

bool RichEdit::updateTransform() {
    SObject* object = m_object;
    if (object == nullptr)
        return false;
    const MatrixForm form = m_player->isSwf8OrLater() ? MatrixForm::Float : MatrixForm::Fixed;

    // The object's matrix, then its ancestors' up to the root, then the
    // stage's; a field that is not on a stage maps its twips to pixels.
    MATRIX matrix = object->matrix();
    SObject* root = object;
    for (SObject* node = object->parent(); node != nullptr; node = node->parent()) {
        MATRIX nodeMatrix = node->matrix();
        MATRIX::concat(matrix, nodeMatrix, matrix);
        root = node;
    }
    DisplayList* stage = object->thread() != nullptr ? object->thread()->displayList() : nullptr;
    if (stage != nullptr && stage->root() == root) {
        MATRIX stageMatrix = stage->getDisplayMatrix();
        MATRIX::concat(matrix, stageMatrix, matrix);
    } else if (form == MatrixForm::Float) {
        matrix.setFloatScale(0.05f, 0.05f);
    } else {
        matrix.setFixedScale(kFixedOne / 20, kFixedOne / 20);
    }

    matrix = inForm(matrix, form);
    MATRIX stored = inForm(m_textMatrix, form);
    const bool moved = matrix.tx != stored.tx || matrix.ty != stored.ty;
    const bool scaled = m_needsRedraw || !MATRIX::linearPartEquals(matrix, stored, 0, form);
    if (!moved && !scaled)
        return false;
    m_needsRedraw = false;
    if (scaled)
        invalidateMetrics();
    m_textMatrix = matrix;
    m_matrixValid = matrix.invert(m_deviceMatrix, form) != 0;

    SRECT view = m_bounds;
    view.inset(kViewInset);
    if (!usesEmbeddedFonts())
        m_textMatrix.transformRect(view, view);
    if (setViewRect(view))
        rewrapFrom(0, 0);
    return true;
}
