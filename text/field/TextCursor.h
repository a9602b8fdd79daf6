// TextCursor: walks a field's stored characters position by position across
// its lines, up to an end position.
#pragma once

#include <algorithm>
#include <cstdint>

#include "text/field/ELine.h"
#include "text/field/RichEdit.h"

class TextCursor {
public:
    // From `from` to `to` (both cut to the text).
    TextCursor(const RichEdit& field, int32_t from, int32_t to)
        : m_field(field), m_position(std::max(from, 0)), m_end(std::min(to, field.textLength())) {
        field.findLine(m_position, &m_line, &m_offset);
        skipEmptyLines();
    }

    bool atEnd() const { return m_position >= m_end || m_line >= m_field.lineCount(); }
    int32_t position() const { return m_position; }
    const EChar& current() const { return m_field.line(m_line).at(m_offset); }
    // The unit after the current one inside the range, else 0.
    uint16_t nextCode() const {
        if (m_position + 1 >= m_end)
            return 0;
        TextCursor next = *this;
        next.advance();
        return next.current().code;
    }
    void advance() {
        m_position++;
        if (++m_offset == m_field.line(m_line).length()) {
            m_line++;
            m_offset = 0;
            skipEmptyLines();
        }
    }

private:
    void skipEmptyLines() {
        while (m_line < m_field.lineCount() && m_field.line(m_line).isEmpty())
            m_line++;
    }

    const RichEdit& m_field;
    int32_t m_position;
    int32_t m_end;
    int32_t m_line = 0;
    int32_t m_offset = 0;
};
