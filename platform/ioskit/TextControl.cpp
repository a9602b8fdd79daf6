#include "platform/ioskit/TextControl.h"

#include <algorithm>

#include "platform/ioskit/InputResponder.h"
#include "platform/ioskit/SoftKeyboard.h"

namespace ioskit {

namespace {

TextControl* g_keyboardFocus = nullptr;

// The special keys' numbers (InputResponder.h).
enum ControlKeyNumber : int32_t {
    kKeyLeft = 1,
    kKeyRight = 2,
    kKeyHome = 3,
    kKeyEnd = 4,
    kKeyDelete = 6,
    kKeyBackspace = 8,
    kKeyReturn = 13,
};

}  // namespace

TextControl::~TextControl() {
    // The owner may be going inside a collection, where no notice may run
    // code: the keyboard goes down without a word.
    if (g_keyboardFocus == this) {
        g_keyboardFocus = nullptr;
        SoftKeyboard::dropSilently();
    }
}

TextControl* TextControl::keyboardFocus() {
    return g_keyboardFocus;
}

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
    // The keyboard stays up from one control to the next.
    if (g_keyboardFocus != nullptr && g_keyboardFocus != this)
        g_keyboardFocus->endEditing();
    m_firstResponder = true;
    g_keyboardFocus = this;
    if (m_delegate != nullptr)
        m_delegate->didBeginEditing();
    SoftKeyboard::controlBecameFirstResponder();
    return true;
}

void TextControl::resignFirstResponder() {
    if (!m_firstResponder)
        return;
    SoftKeyboard::controlResigns([this] { endEditing(); });
}

void TextControl::endEditing() {
    m_firstResponder = false;
    if (g_keyboardFocus == this)
        g_keyboardFocus = nullptr;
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

bool TextControl::pressKey(const KeyPress& key) {
    if (!m_firstResponder || key.control || key.alt)
        return false;
    if (!key.isSpecialKey) {
        if (key.key < 0x20 || key.key > 0xFFFF || key.key == 0x7F)
            return false;
        type(std::u16string(1, char16_t(key.key)));
        return true;
    }
    const size_t length = m_text.size();
    const size_t caret = m_selectionEnd;
    switch (key.key) {
    case kKeyBackspace:
        deleteBackward();
        return true;
    case kKeyDelete:
        if (m_selectionEnd > m_selectionStart)
            replace(m_selectionStart, m_selectionEnd - m_selectionStart, u"");
        else if (m_selectionEnd < length)
            replace(m_selectionEnd, 1, u"");
        return true;
    case kKeyReturn:
        pressReturn();
        return true;
    case kKeyLeft:
        if (key.shift)
            select(m_selectionStart == 0 ? 0 : m_selectionStart - 1, m_selectionEnd);
        else if (m_selectionEnd > m_selectionStart)
            select(m_selectionStart, m_selectionStart);
        else
            select(caret == 0 ? 0 : caret - 1, caret == 0 ? 0 : caret - 1);
        return true;
    case kKeyRight:
        if (key.shift)
            select(m_selectionStart, std::min(length, m_selectionEnd + 1));
        else if (m_selectionEnd > m_selectionStart)
            select(m_selectionEnd, m_selectionEnd);
        else
            select(std::min(length, caret + 1), std::min(length, caret + 1));
        return true;
    case kKeyHome:
        select(0, key.shift ? m_selectionEnd : 0);
        return true;
    case kKeyEnd:
        select(key.shift ? m_selectionStart : length, length);
        return true;
    default:
        return false;
    }
}

}  // namespace ioskit
