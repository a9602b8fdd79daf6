// Replacing the whole text, plain or HTML.
#include <algorithm>
#include <cstring>

#include "memory/SystemMalloc.h"
#include "player/util/PlayerCString.h"
#include "text/field/ELine.h"
#include "text/field/HtmlTextReader.h"
#include "text/field/RichEdit.h"

void RichEdit::initFormatsFromDefinition() {
    // A field without a definition record shows Times New Roman, 12
    // points, plain and black, without a link.
    m_charFormat.set("Times New Roman", -240, 0, 0xFF000000, swfVersion());
    m_paraFormat.alignment = EParaFormat::kLeft;
}

bool RichEdit::htmlEquals(const char* text) {
    const ZarvoString current = getHtmlText();
    return std::strcmp(current.c_str() != nullptr ? current.c_str() : "", text) == 0;
}

bool RichEdit::plainEquals(const char* text) {
    // Line feeds and carriage returns count as equal.
    const ZarvoString current = getHtmlText();
    const char* a = current.c_str() != nullptr ? current.c_str() : "";
    for (; *a != 0 && *text != 0; a++, text++) {
        const bool breaks = (*a == '\r' || *a == '\n') && (*text == '\r' || *text == '\n');
        if (*a != *text && !breaks)
            return false;
    }
    return *a == *text;
}

int RichEdit::setText(const char* text, bool asHtml) {
    if (text == nullptr)
        text = "";
    // With a style sheet every text is HTML, kept as given, and read again
    // even when it equals the current text (the sheet may have changed).
    const bool styled = hasStyleSheet();
    const bool html = styled || (asHtml && (m_flags & kHtml) != 0);
    if (styled) {
        m_rawHtml.assign(text);
        resetLinkHover();
    }
    bool equal = false;
    if (styled) {
        m_charFormat.setUrl("", true);
    } else if (asHtml) {
        equal = html ? htmlEquals(text) : plainEquals(text);
        m_charFormat.setUrl("", true);
    } else if (m_selStart == 0 && m_selEnd == 0) {
        const ZarvoString current = getTextRange(0, m_textLength, "\r");
        equal = std::strcmp(current.c_str() != nullptr ? current.c_str() : "", text) == 0;
    }
    bool transformUpdated = false;
    if (equal) {
        transformUpdated = true;
        if (!updateTransform() && !m_neverSet)
            return 0;
    }

    m_neverSet = false;
    if (!transformUpdated)
        updateTransform();
    const int32_t selStart = m_selStart;
    const int32_t selEnd = m_selEnd;
    clearImages();
    if (m_textLength > 0)
        deleteRange(0, m_textLength);
    m_selStart = m_selEnd = 0;
    m_charFormats.truncate(1);

    if (html) {
        HtmlTextReader(*this).read(text);
    } else {
        // Plain text: every CR becomes a line feed; the selection stays.
        char* copy = playerStrDup(text);
        for (char* p = copy; *p != 0; p++) {
            if (*p == '\r')
                *p = '\n';
        }
        m_plainSet = true;
        insertText8(copy, int32_t(std::strlen(copy)));
        m_plainSet = false;
        TXgc::systemFree(copy);
    }

    if (m_scrollV != 0)
        m_scrollV = std::clamp(m_scrollV, 0, maxScrollV());
    if (m_scrollH != 0)
        m_scrollH = std::clamp(m_scrollH, 0, maxScrollH());
    m_selStart = std::clamp(selStart, 0, m_textLength);
    m_selEnd = std::clamp(selEnd, 0, m_textLength);
    return 1;
}
