// Hyperlinks under the pointer in a field with a style sheet: the link's
// characters take the sheet's "A:hover" style (or "A:active" while the
// button is down) and get their own formats back when the pointer leaves.
#include <algorithm>
#include <cstring>

#include "display/SObject.h"
#include "legacy/TextFormatData.h"
#include "text/field/ELine.h"
#include "text/field/RichEdit.h"
#include "text/field/TextFormatGlue.h"
#include "text/field/style/StyleSheetImpl.h"

namespace {


bool sameUrl(const ECharFormat* a, const ECharFormat* b) {
    return a != nullptr && b != nullptr && a->url().length() == b->url().length() &&
           std::memcmp(a->url().c_str(), b->url().c_str(), a->url().length()) == 0;
}

}  // namespace

int32_t RichEdit::linkCharAtPoint(int32_t x, int32_t y) {
    if (x < m_viewRect.xmin || x >= m_viewRect.xmax || y < m_viewRect.ymin || y >= m_viewRect.ymax)
        return -1;
    int32_t line;
    int32_t offset;
    pointToLineChar(x, y, &line, &offset, false, true);
    if (line < 0 || offset < 0 || offset >= this->line(line).lengthWithoutBreak())
        return -1;
    // Only over the character itself, not past the line's end.
    const int32_t left = charX(line, offset, false, nullptr) - m_scrollH;
    const int32_t right = charX(line, offset + 1, false, nullptr) - m_scrollH;
    if (x < left || x >= right)
        return -1;
    const ECharFormat* format = getCharFormat(this->line(line).at(offset).format);
    return format != nullptr && format->url().length() > 0 ? charIndexOf(line, offset) : -1;
}

SPOINT RichEdit::layoutPointOf(int32_t x, int32_t y) {
    // Device text lays out in device pixels.
    if (usesEmbeddedFonts())
        return {x, y};
    SPOINT device;
    m_textMatrix.transformPoint({x, y}, device);
    return device;
}

void RichEdit::updateLinkHover(int32_t x, int32_t y, bool buttonDown) {
    const SPOINT point = layoutPointOf(x, y);
    AnchorStyleInfo hover;
    const int32_t link = linkCharAtPoint(point.x, point.y);
    if (link >= 0) {
        EChar at{};
        charAt(link, &at);
        const ECharFormat* linkFormat = getCharFormat(at.format);
        auto partOfLink = [&](int32_t index) {
            EChar c{};
            return charAt(index, &c) &&
                   (c.format == at.format || sameUrl(getCharFormat(c.format), linkFormat));
        };
        hover.start = link;
        while (hover.start > 0 && partOfLink(hover.start - 1))
            hover.start--;
        hover.end = link + 1;
        while (hover.end < m_textLength && partOfLink(hover.end))
            hover.end++;
        hover.state = buttonDown ? kLinkActive : kLinkHover;
    }
    if (hover.state == m_linkHover.state && hover.start == m_linkHover.start && hover.end == m_linkHover.end)
        return;
    if (m_object != nullptr)
        m_object->setDirty(SObject::kNeedsRedraw);
    if (!m_linkHover.saved.empty()) {
        restoreLinkFormats();
        if (hover.state == kNoLink) {
            int32_t line;
            int32_t offset;
            findLine(m_linkHover.start, &line, &offset);
            rewrapFrom(std::max(line - 1, 0), 0);
        }
    }
    m_linkHover = AnchorStyleInfo{hover.state, hover.start, hover.end, {}};
    if (hover.state == kNoLink)
        return;
    for (int32_t i = hover.start; i < hover.end; i++) {
        EChar c{};
        if (charAt(i, &c))
            m_linkHover.saved.push_back(c);
    }
    if (!hasStyleSheet())
        return;
    if (const TextFormatData* style =
            m_styleSheet->lookup(hover.state == kLinkActive ? "A:active" : "A:hover"))
        applyToRange(*style, *this, hover.start, hover.end, TextFormatContext{swfVersion(), false});
}

void RichEdit::restoreLinkFormats() {
    int32_t index = m_linkHover.start;
    for (const EChar& saved : m_linkHover.saved) {
        int32_t line;
        int32_t offset;
        findLine(index++, &line, &offset);
        if (line < 0 || line >= m_lineCount || offset >= this->line(line).length())
            break;
        EChar& c = mutableLine(line).at(offset);
        c.format = saved.format;
        c.paraFormat = saved.paraFormat;
    }
}

void RichEdit::resetLinkHover() {
    m_linkHover = AnchorStyleInfo{};
}
