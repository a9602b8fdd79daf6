// The selection and the formats that follow the caret.
#include <algorithm>

#include "text/field/RichEdit.h"

bool RichEdit::setSelection(int32_t start, int32_t end, bool noScroll, bool rememberEmpty, bool takeFormats,
                            bool force) {
    start = std::clamp(start, 0, m_textLength);
    end = std::clamp(end, 0, m_textLength);
    const bool repeated = start == m_selStart && end == m_selEnd;
    if (repeated && !force)
        return false;
    m_selStart = start;
    m_selEnd = end;
    if (start != 0 || end != 0 || rememberEmpty) {
        m_lastSelStart = start;
        m_lastSelEnd = end;
    }

    if (takeFormats && !repeated) {
        // From SWF 9 an empty selection, or one the pointer is dragging,
        // takes the formats of the character before the caret, or of the
        // one at it at the start of a line; SWF 8 drags take the one before.
        const int version = swfVersion();
        int32_t index = end;
        if (version >= 9 && (start == end || m_pointer.dragSelecting)) {
            int32_t line;
            int32_t offset;
            findLine(end, &line, &offset);
            if (offset > 0)
                index = end - 1;
        } else if (version == 8 && m_pointer.dragSelecting) {
            index = end - 1;
        }
        EChar c{};
        if (charAt(index, &c)) {
            if (!m_formatsFollowCaret) {
                m_defaultCharFormat = m_charFormat;
                m_defaultParaFormat = m_paraFormat;
            }
            m_charFormat = m_charFormats.at(c.format);
            if (version >= 9)
                m_paraFormat = m_paraFormats.at(c.paraFormat);
            m_formatsFollowCaret = true;
        }
    }
    if (!noScroll) {
        updateTransform();
        scrollToCaret();
    }
    return true;
}
