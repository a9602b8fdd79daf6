// Style sheets in a field: attaching one, reading the text again through
// it, and merging a named style into the formats the reader writes with.
#include <string>

#include "display/DisplayList.h"
#include "display/SObject.h"
#include "legacy/TextFormatData.h"
#include "text/field/RichEdit.h"
#include "text/field/TextFormatGlue.h"
#include "text/field/style/StyleSheetImpl.h"

void RichEdit::setStyleSheet(StyleSheetImpl* styleSheet) {
    m_styleSheet = styleSheet;
    // A stage's pointer hover visits the styled fields it knows of.
    if (m_object != nullptr) {
        if (DisplayList* list = m_object->getDisplayList())
            list->noteStyledFieldsMayHaveChanged();
    }
    if (styleSheet == nullptr)
        m_rawHtml.clear();
    refreshStyles();
}

void RichEdit::refreshStyles() {
    if (!hasStyleSheet())
        return;
    ZarvoString html;
    if (m_rawHtml.c_str() != nullptr) {
        html.assignString(m_rawHtml);
        m_rawHtml.clear();
    } else {
        html = getHtmlRange(0, m_textLength);
    }
    setText(html.c_str(), true);
}

bool RichEdit::applyNamedStyle(const char* name, bool isTag, int32_t* display) {
    if (!hasStyleSheet())
        return false;
    std::string key = isTag ? name : std::string(".") + name;
    for (char& c : key)
        c = c >= 'A' && c <= 'Z' ? char(c + ('a' - 'A')) : c;
    const TextFormatData* style = m_styleSheet->lookup(key.c_str());
    if (style == nullptr)
        return false;
    applyToCurrentFormat(*style, *this, TextFormatContext{swfVersion(), false});
    if (display != nullptr)
        *display = style->display;
    return true;
}
