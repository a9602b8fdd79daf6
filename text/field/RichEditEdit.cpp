// Deletion, whole-text changes, the text colour and the restrict set.
#include <algorithm>
#include <cstring>

#include "memory/SystemMalloc.h"
#include "player/CorePlayer.h"
#include "player/util/StringRep16.h"
#include "player/util/Utf8Conversion.h"
#include "text/field/ELine.h"
#include "player/util/LegacyText.h"
#include "text/field/RestrictSet.h"
#include "text/field/RichEdit.h"

void RichEdit::deleteRange(int32_t from, int32_t to) {
    from = std::max(from, 0);
    to = std::min(to, m_textLength);
    if (m_lineCount == 0 || from >= to)
        return;
    if (m_images != nullptr)
        removeImagesInRange(from, to);
    dropLayoutCaches();
    int32_t firstLine;
    int32_t firstOffset;
    int32_t lastLine;
    int32_t lastOffset;
    findLine(from, &firstLine, &firstOffset);
    findLine(to, &lastLine, &lastOffset);
    ELine& first = mutableLine(firstLine);
    if (firstLine == lastLine) {
        m_textLength -= first.removeChars(firstOffset, lastOffset - firstOffset);
    } else {
        m_textLength -= first.removeChars(firstOffset, first.length() - firstOffset);
        if (lastLine < m_lineCount)
            m_textLength -= mutableLine(lastLine).removeChars(0, lastOffset);
        removeLines(firstLine + 1, lastLine - 1);
    }
    if (swfVersion() < 7) {
        if (firstLine > 0)
            wrapLineLegacy(firstLine - 1);
        wrapLineLegacy(std::min(firstLine, m_lineCount - 1));
    } else {
        rewrapFrom(std::max(firstLine - 1, 0), 0);
    }
}

void RichEdit::deleteSelection(bool scrollCaret) {
    if (m_selStart == m_selEnd)
        return;
    const int32_t from = std::min(m_selStart, m_selEnd);
    deleteRange(from, std::max(m_selStart, m_selEnd));
    setSelection(from, from, !scrollCaret, false, false, false);
}

void RichEdit::setPlainText(const char* text) {
    deleteRange(0, m_textLength);
    m_selStart = m_selEnd = 0;
    if (text != nullptr)
        insertText8(text, int32_t(std::strlen(text)));
}

void RichEdit::setTextColor(uint32_t color) {
    m_charFormat.color = color;
    for (int32_t i = 0; i < m_charFormats.count(); i++)
        m_charFormats.mutableAt(i).color = color;
    m_charFormats.rebuildIndex();
}

void RichEdit::setRestrict(const char* text) {
    if (text != nullptr) {
        m_restrict.assign(text);
        m_restrictSet = true;
        return;
    }
    // The legacy property: null empties a string in force up to SWF 8 and
    // puts an empty one in force from SWF 9.
    const int version = swfVersion();
    if (m_restrictSet && version <= 8) {
        m_restrict.assign("");
    } else if (version >= 9) {
        m_restrict.assign("");
        m_restrictSet = true;
    }
}

void RichEdit::clearRestrict() {
    m_restrict.assign("");
    m_restrictSet = false;
}

StringRep16* RichEdit::getRestrict() {
    return StringRep16::fromCString(m_player->recordHost(), m_restrict.c_str(), swfVersion());
}

void RichEdit::buildRestrictSet(RestrictSet& set) {
    const char* text = m_restrict.c_str();
    if (text == nullptr || text[0] == 0) {
        set.build(nullptr);
        return;
    }
    char16_t* units =
        swfVersion() < 6 ? legacyTextToWide(text, 0, int32_t(std::strlen(text))) : utf8ToUtf16(text);
    set.build(units);
    TXgc::systemFree(units);
}

int RichEdit::isTextAllowed(const uint16_t* units, int32_t count, int checkMode) {
    if (checkMode != 1)
        return 1;
    RestrictSet set;
    if (m_restrictSet)
        buildRestrictSet(set);
    const bool check = count > 0 && (swfVersion() >= 9 ? m_restrictSet : set.exists());
    if (!check)
        return 1;
    for (int32_t i = 0; i < count; i++) {
        if (!isLineBreak(units[i]) && !(set.exists() && set.admits(units[i])))
            return 0;
    }
    return 1;
}
