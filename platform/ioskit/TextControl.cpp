#include "platform/ioskit/TextControl.h"

#include <algorithm>

namespace ioskit {

void TextControl::setText(const std::u16string& text) {
    m_text = text;
    m_selectionStart = m_selectionEnd = m_text.size();
}

void TextControl::select(size_t start, size_t end) {
    m_selectionStart = std::min(start, m_text.size());
    m_selectionEnd = std::min(std::max(end, m_selectionStart), m_text.size());
}

bool TextControl::becomeFirstResponder() {
    if (m_firstResponder)
        return true;
    if (m_kind == Kind::kMultiLine && !m_editable)
        return false;
    if (m_delegate != nullptr && !m_delegate->shouldBeginEditing())
        return false;
    m_firstResponder = true;
    if (m_delegate != nullptr)
        m_delegate->didBeginEditing();
    return true;
}

void TextControl::resignFirstResponder() {
    if (!m_firstResponder)
        return;
    m_firstResponder = false;
    if (m_delegate != nullptr)
        m_delegate->didEndEditing();
}

bool TextControl::replace(size_t start, size_t length, const std::u16string& text) {
    if (!m_firstResponder)
        return false;
    if (m_delegate != nullptr && !m_delegate->shouldChangeText(start, length, text))
        return false;
    m_text.replace(start, length, text);
    m_selectionStart = m_selectionEnd = start + text.size();
    if (m_delegate != nullptr)
        m_delegate->didChangeText();
    return true;
}

bool TextControl::type(const std::u16string& text) {
    return replace(m_selectionStart, m_selectionEnd - m_selectionStart, text);
}

bool TextControl::deleteBackward() {
    if (m_selectionEnd > m_selectionStart)
        return replace(m_selectionStart, m_selectionEnd - m_selectionStart, u"");
    if (m_selectionStart == 0)
        return false;
    return replace(m_selectionStart - 1, 1, u"");
}

void TextControl::pressReturn() {
    if (!m_firstResponder)
        return;
    if (m_kind == Kind::kMultiLine) {
        type(u"\n");
        return;
    }
    if (m_delegate != nullptr)
        m_delegate->shouldReturn();
}

}  // namespace ioskit
