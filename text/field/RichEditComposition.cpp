// The input method's marked text in a field, its commit through
// "textInput", and what the focus does to the selection.
#include <algorithm>

#include "display/InteractiveObject.h"
#include "display/SObject.h"
#include "platform/ioskit/TextInputController.h"
#include "player/script/PlayerAvmCore.h"
#include "text/field/RichEdit.h"

void RichEdit::getComposition(int32_t* start, int32_t* end) const {
    *start = m_compositionStart;
    *end = m_compositionEnd;
}

void RichEdit::selectComposition() {
    if (m_compositionStart < m_compositionEnd)
        setSelection(m_compositionStart, m_compositionEnd, true, false, false, false);
}

void RichEdit::setComposition(const uint16_t* units, int32_t count, int32_t selStart, int32_t selEnd) {
    if (!isEditable())
        return;
    m_composing = true;
    selectComposition();
    const int32_t from = std::min(m_selStart, m_selEnd);
    insertChars(units, count, false, false);
    m_compositionEnd = m_selEnd;
    m_compositionStart = std::max(from, m_compositionEnd - count);
    setSelection(m_compositionStart + selStart, m_compositionStart + selEnd, false, false, true, false);
    m_composing = false;
}

void RichEdit::commitComposition(const uint16_t* units, int32_t count) {
    m_composing = true;
    selectComposition();
    insertChars(units, count, false, false);
    m_compositionStart = 0;
    m_compositionEnd = 0;
    setSelection(m_selStart, m_selEnd, false, false, true, true);
    m_composing = false;
}

int RichEdit::insertFromTextInput(const uint16_t* units, int32_t count) {
    if (!isEditable() || m_compositionStart >= m_compositionEnd)
        return 0;
    SObject* node = m_object;
    auto* object = node != nullptr ? static_cast<PlayerScript::InteractiveObject*>(node->scriptObject()) : nullptr;
    if (object == nullptr) {
        commitComposition(units, count);
        raiseChange();
        return 1;
    }
    Nerith::String* text =
        object->playerCore()->newStringUTF16(reinterpret_cast<const char16_t*>(units), count);
    if (object->dispatchTextInput(text)) {
        // Cancelled: the marked text goes.
        commitComposition(nullptr, 0);
        return 1;
    }
    commitComposition(units, count);
    raiseChange();
    return 1;
}

int RichEdit::insertTextInput(const uint16_t* units, int32_t count) {
    if (!isEditable())
        return 0;
    SObject* node = m_object;
    auto* object = node != nullptr ? static_cast<PlayerScript::InteractiveObject*>(node->scriptObject()) : nullptr;
    if (object != nullptr &&
        object->dispatchTextInput(
            object->playerCore()->newStringUTF16(reinterpret_cast<const char16_t*>(units), count)))
        return 1;
    return typeText(units, count);
}

void RichEdit::saveSelection() {
    m_savedSelStart = m_selStart;
    m_savedSelEnd = m_selEnd;
}

void RichEdit::restoreSelection() {
    if (m_savedSelStart < 0 && m_savedSelEnd < 0) {
        setSelection(0, m_textLength, true, false, true, false);
        return;
    }
    setSelection(m_savedSelStart, m_savedSelEnd, true, false, true, false);
}

void RichEdit::setFocus(bool focused) {
    if (focused) {
        updateTextInputCaret(0);
    } else {
        if (m_object != nullptr && m_object->scriptObject() != nullptr)
            saveSelection();
        if (!m_alwaysShowSelection)
            setSelection(0, 0, true, false, false, false);
    }
    setInteractionMode(0);
    // The controller learns the focus of the field that holds it, and that
    // its field lost it (the list has moved its focus on by then).
    if (m_textInput != nullptr && (!focused || hasKeyboardFocus())) {
        if (focused)
            m_textInput->setLegacyKeyHandling(swfVersion() < 6);
        m_textInput->setFocused(focused);
    }
}
