// The line store: lines made and removed, positions mapped to lines and
// offsets, and the paragraph queries.
#include <algorithm>
#include <cstring>

#include "memory/GCHeap.h"
#include "memory/SystemMalloc.h"
#include "text/field/ELine.h"
#include "text/field/RichEdit.h"

bool RichEdit::insertLine(int32_t index) {
    index = std::clamp(index, 0, m_lineCount);
    if (m_lineCount == m_lineCapacity) {
        const int32_t step = std::clamp(m_lineCapacity, 8, 256);
        if (m_lineCapacity > INT32_MAX / int32_t(sizeof(ELine*)) - step)
            TXgc::GCHeap::instance()->abortObjectTooLarge();
        const int32_t capacity = m_lineCapacity + step;
        auto** grown = static_cast<ELine**>(
            TXgc::systemMalloc(sizeof(ELine*) * size_t(capacity), TXgc::kSystemMallocCanFail));
        if (grown == nullptr)
            return false;
        if (m_lineCount > 0)
            std::memcpy(grown, m_lines, sizeof(ELine*) * size_t(m_lineCount));
        TXgc::systemFree(m_lines);
        m_lines = grown;
        m_lineCapacity = capacity;
    }
    std::memmove(m_lines + index + 1, m_lines + index, sizeof(ELine*) * size_t(m_lineCount - index));
    m_lines[index] = new ELine();
    m_lineCount++;
    return true;
}

void RichEdit::removeLines(int32_t first, int32_t last) {
    first = std::max(first, 0);
    last = std::min(last, m_lineCount - 1);
    if (first > last)
        return;
    for (int32_t i = first; i <= last; i++) {
        m_textLength -= m_lines[i]->length();
        delete m_lines[i];
    }
    std::memmove(m_lines + first, m_lines + last + 1, sizeof(ELine*) * size_t(m_lineCount - last - 1));
    m_lineCount -= last - first + 1;
}

bool RichEdit::splitLine(int32_t line, int32_t offset) {
    ELine& from = mutableLine(line);
    if (!insertLine(line + 1))
        return false;
    const int32_t moved = from.length() - offset;
    if (!mutableLine(line + 1).insertChars(0, from.chars() + offset, moved, false)) {
        removeLines(line + 1, line + 1);
        return false;
    }
    from.removeChars(offset, moved);
    return true;
}

void RichEdit::joinNextLine(int32_t line) {
    ELine& into = mutableLine(line);
    const ELine& next = this->line(line + 1);
    if (!into.insertChars(into.length(), next.chars(), next.length(), false))
        return;
    m_textLength += next.length();
    removeLines(line + 1, line + 1);
}

const EParaFormat& RichEdit::lineParaFormat(int32_t line) const {
    const ELine& l = this->line(line);
    return l.isEmpty() ? m_paraFormat : m_paraFormats.at(l.at(0).paraFormat);
}

bool RichEdit::startsParagraph(int32_t line) const {
    return line == 0 || this->line(line - 1).endsWithBreak();
}

void RichEdit::findLine(int32_t index, int32_t* line, int32_t* offset) const {
    *line = 0;
    *offset = 0;
    if (m_lineCount == 0)
        return;
    int32_t start = 0;
    for (int32_t i = 0; i < m_lineCount; i++) {
        const int32_t length = m_lines[i]->length();
        if (index < start + length) {
            *line = i;
            *offset = std::max(0, index - start);
            return;
        }
        start += length;
    }
    const ELine& last = *m_lines[m_lineCount - 1];
    if (last.endsWithBreak()) {
        *line = m_lineCount;
    } else {
        *line = m_lineCount - 1;
        *offset = last.length();
    }
}

int32_t RichEdit::charIndexOf(int32_t line, int32_t offset) const {
    int32_t index = 0;
    for (int32_t i = 0; i < std::min(line, m_lineCount); i++)
        index += m_lines[i]->length();
    if (line >= 0 && line < m_lineCount)
        index += std::clamp(offset, 0, m_lines[line]->lengthWithoutBreak());
    return index;
}

bool RichEdit::charAt(int32_t index, EChar* out) const {
    if (index < 0 || index >= m_textLength)
        return false;
    int32_t line;
    int32_t offset;
    findLine(index, &line, &offset);
    *out = m_lines[line]->at(offset);
    return true;
}

int32_t RichEdit::getLineIndexOfChar(int32_t index) const {
    if (index < 0 || index >= m_textLength)
        return -1;
    int32_t line;
    int32_t offset;
    findLine(index, &line, &offset);
    return line;
}

int32_t RichEdit::getLineOffset(int32_t line) const {
    if (line < 0 || line >= m_lineCount)
        return -1;
    return charIndexOf(line, 0);
}

int32_t RichEdit::lineLengthAt(int32_t line) const {
    return line >= 0 && line < m_lineCount ? m_lines[line]->length() : 0;
}

int32_t RichEdit::getFirstCharInParagraph(int32_t index) const {
    if (index < 0 || index > m_textLength)
        return -1;
    int32_t line;
    int32_t offset;
    findLine(index, &line, &offset);
    while (line > 0 && line - 1 < m_lineCount && !m_lines[line - 1]->isEmpty() &&
           !m_lines[line - 1]->endsWithBreak())
        line--;
    return getLineOffset(line);
}

int32_t RichEdit::getParagraphEnd(int32_t index) const {
    int32_t line;
    int32_t offset;
    findLine(index, &line, &offset);
    for (; line < m_lineCount; line++) {
        const ELine& l = *m_lines[line];
        if (l.isEmpty())
            return getLineOffset(line);
        if (l.endsWithBreak())
            return getLineOffset(line) + l.length() - 1;
    }
    return m_textLength;
}

int32_t RichEdit::getParagraphLength(int32_t index) const {
    if (index < 0 || index > m_textLength)
        return -1;
    const int32_t first = getFirstCharInParagraph(index);
    if (first < 0)
        return -1;
    const int32_t end = getParagraphEnd(index);
    EChar last;
    return (charAt(end, &last) && isLineBreak(last.code) ? end + 1 : end) - first;
}

char16_t* RichEdit::getLineText(int32_t line) const {
    if (line < 0 || line >= m_lineCount)
        return nullptr;
    const ELine& l = *m_lines[line];
    int32_t length = l.length();
    while (length > 0 && isLineBreak(l.at(length - 1).code))
        length--;
    const bool brokenLine = length < l.length();
    auto* text = static_cast<char16_t*>(TXgc::systemMalloc(sizeof(char16_t) * (size_t(length) + 2)));
    for (int32_t i = 0; i < length; i++)
        text[i] = l.at(i).code;
    if (brokenLine)
        text[length++] = kCarriageReturn;
    text[length] = 0;
    return text;
}
