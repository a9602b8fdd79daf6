// The pointer's presses, drags and releases in the text fields of a stage.
#include <cmath>

#include "display/DisplayList.h"
#include "display/SObject.h"
#include "text/field/RichEdit.h"

SObject* DisplayList::routePointerToField(SObject* pressed, SPOINT stagePoint, SPOINT pixels, int32_t kind,
                                          int32_t clickCount, bool shiftDown) {
    if (kind == RichEdit::kPointerDown)
        m_pointerField = pressed != nullptr && pressed->editText() != nullptr ? pressed : nullptr;
    SObject* node = m_pointerField;
    RichEdit* field = node != nullptr ? node->editText() : nullptr;
    if (field == nullptr)
        return nullptr;
    float x = float(stagePoint.x);
    float y = float(stagePoint.y);
    node->globalToLocal(x, y);
    const bool used = field->handleMouse({int32_t(std::lround(x)), int32_t(std::lround(y))}, pixels, kind,
                                         clickCount, shiftDown);
    if (kind == RichEdit::kPointerUp)
        m_pointerField = nullptr;
    return used ? node : nullptr;
}

void DisplayList::tickPointerField() {
    SObject* node = m_pointerField;
    if (RichEdit* field = node != nullptr ? node->editText() : nullptr)
        field->autoScrollTick();
}
