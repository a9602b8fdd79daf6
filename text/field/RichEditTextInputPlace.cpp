// Where the platform's text-input controller shows: the focused field's
// caret and the bounds of an editable field, in stage pixels, kept up to
// date so that the controller's view follows the field.
#include <algorithm>

#include "display/DisplayList.h"
#include "display/SObject.h"
#include "display/geometry/Matrix.h"
#include "platform/ioskit/TextInputController.h"
#include "text/field/RichEdit.h"

namespace {

constexpr int32_t kTwipsPerStagePixel = 20;

// A rectangle of the node's space on the stage (twips).
void globalRect(SObject* node, const SRECT& local, SRECT& out) {
    MATRIX global;
    node->getGlobalMatrix(global);
    global.transformRect(local, out);
}

ioskit::TextInputController::Box pixelsOf(const SRECT& twips) {
    return {twips.xmin / kTwipsPerStagePixel, twips.ymin / kTwipsPerStagePixel, twips.xmax / kTwipsPerStagePixel,
            twips.ymax / kTwipsPerStagePixel};
}

bool isOnStage(SObject* node) {
    const DisplayList* list = node->getDisplayList();
    if (list == nullptr)
        return false;
    SObject* top = node;
    while (top->parent() != nullptr)
        top = top->parent();
    return top == list->root();
}

}  // namespace

bool RichEdit::updateTextInputCaret(int32_t mode) {
    if (m_textInput == nullptr || !hasKeyboardFocus())
        return false;
    if (!m_textInput->setCaretMode(mode))
        return false;
    SRECT caret;
    if (!getCharBoundaries(m_selEnd, &caret, true))
        return true;
    // The caret's place in the view: scrolled sideways, and up by the lines
    // above the first shown one where the boundaries count from the top of
    // the text (older content counts from the first shown line already).
    caret.xmin -= m_scrollH;
    caret.xmax -= m_scrollH;
    if (swfVersion() < 13) {
        const int32_t above = scrolledHeight();
        caret.ymin -= above;
        caret.ymax -= above;
    }
    const auto clampX = [&](int32_t x) { return std::clamp(x, m_viewRect.xmin, std::max(m_viewRect.xmin, m_viewRect.xmax)); };
    const auto clampY = [&](int32_t y) { return std::clamp(y, m_viewRect.ymin, std::max(m_viewRect.ymin, m_viewRect.ymax)); };
    caret = {clampX(caret.xmin), clampX(caret.xmax), clampY(caret.ymin), clampY(caret.ymax)};
    SRECT onStage;
    globalRect(m_object, caret, onStage);
    m_textInput->setCaretRect(pixelsOf(onStage));
    return true;
}

void RichEdit::updateTextInputBounds() {
    SObject* node = m_object;
    // Most fields have no controller: they leave at the first test.
    if (m_textInput == nullptr || swfVersion() < 8 || node == nullptr || node->scriptObject() == nullptr ||
        !isEditable() || !isOnStage(node)) {
        m_reportedInputBounds = SRECT::empty();
        return;
    }
    SRECT bounds;
    globalRect(node, m_bounds, bounds);
    if (bounds.xmin == m_reportedInputBounds.xmin && bounds.xmax == m_reportedInputBounds.xmax &&
        bounds.ymin == m_reportedInputBounds.ymin && bounds.ymax == m_reportedInputBounds.ymax)
        return;
    m_reportedInputBounds = bounds;
    m_textInput->setFieldBounds(pixelsOf(bounds));
}
