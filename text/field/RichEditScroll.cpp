// Scrolling, the view rectangle, and the hit tests between points, lines
// and characters.
#include <algorithm>

#include "display/geometry/FixedPoint.h"
#include "text/field/ELine.h"
#include "text/field/ImageTag.h"
#include "text/field/RichEdit.h"

namespace {

constexpr int32_t kMinScrollStep = 16;

}  // namespace

int32_t RichEdit::countedLines() const {
    const bool dropFinalEmpty = isReadOnlyOrStyled() && m_lineCount > 0 && line(m_lineCount - 1).isEmpty();
    return m_lineCount - (dropFinalEmpty ? 1 : 0);
}

int32_t RichEdit::maxScrollV() {
    const int32_t count = countedLines();
    if (count < 2)
        return 0;
    const int32_t viewHeight = m_viewRect.ymax - m_viewRect.ymin;
    const bool withLeading = swfVersion() >= 8;
    int32_t sum = 0;
    int32_t top = count - 1;
    for (int32_t i = count - 1; i >= 0; i--) {
        const ELine& l = lineMetrics(i);
        const int32_t need =
            sum + l.ascent() + l.descent() + (withLeading && l.leading() > 0 ? l.leading() : 0);
        if (need > viewHeight)
            break;
        sum += l.height();
        top = i;
    }
    return std::min(top, m_lineCount - 1);
}

void RichEdit::setScrollV(int32_t line) {
    const int32_t before = m_scrollV;
    m_scrollV = line == 0 ? 0 : std::clamp(line, 0, maxScrollV());
    if (m_scrollV == before)
        return;
    // The images scroll with the text.
    for (ImageTag* image = m_images; image != nullptr; image = image->next)
        placeImageY(image, 0);
    raiseScroll();
}

int32_t RichEdit::scrollBy(int32_t lines) {
    setScrollV(m_scrollV + lines);
    return maxScrollV();
}

int32_t RichEdit::visibleLineCount() {
    int32_t count = 0;
    int32_t y = m_viewRect.ymin;
    for (int32_t i = m_scrollV; i < m_lineCount; i++) {
        const ELine& l = lineMetrics(i);
        if (y + l.ascent() + l.descent() > m_viewRect.ymax)
            break;
        count++;
        y += l.height();
    }
    return std::max(count, 1);
}

int32_t RichEdit::scrolledHeight() {
    int32_t height = 0;
    for (int32_t i = 0; i < std::min(m_scrollV, m_lineCount); i++)
        height += lineMetrics(i).height();
    return height;
}

int32_t RichEdit::maxScrollH() {
    if (wordWrap())
        return 0;
    int32_t xmin;
    int32_t xmax;
    viewEdges(&xmin, &xmax);
    int32_t widest = widestLine(false, false);
    // Room for the caret past the last character.
    if (!isReadOnlyOrStyled())
        widest += std::max(kMinScrollStep, (m_viewRect.xmax - m_viewRect.xmin) / 4);
    return std::max(0, xmin + widest - xmax);
}

void RichEdit::setScrollH(int32_t distance) {
    const bool locked = (wordWrap() || (m_flags & kNoSelect)) && !(m_flags & kHorizontalScroll);
    const int32_t before = m_scrollH;
    m_scrollH = distance == 0 || locked ? 0 : std::clamp(distance, 0, maxScrollH());
    if (m_scrollH != before)
        raiseScroll();
}

void RichEdit::scrollToCaret() {
    const int32_t vertical = m_scrollV;
    const int32_t horizontal = m_scrollH;
    scrollCaretIntoView();
    if (m_scrollV != vertical || m_scrollH != horizontal)
        raiseScroll();
}

void RichEdit::scrollCaretIntoView() {
    if (m_lineCount == 0)
        return;
    int32_t line;
    int32_t offset;
    findLine(m_selEnd, &line, &offset);
    if (line >= m_lineCount) {
        line = m_lineCount - 1;
        offset = this->line(line).length();
    }
    if (line < m_scrollV) {
        m_scrollV = line;
    } else {
        const int32_t visible = visibleLineCount();
        if (line >= m_scrollV + visible)
            m_scrollV = std::max(0, std::min(maxScrollV(), line - visible + 1));
    }
    if (wordWrap())
        return;

    const int32_t viewWidth = m_viewRect.xmax - m_viewRect.xmin;
    if (textWidth() < viewWidth) {
        m_scrollH = 0;
        return;
    }
    const int32_t x = charX(line, offset, false, nullptr) - m_scrollH;
    const int32_t step = std::max(kMinScrollStep, viewWidth / 4);
    const bool rightAligned = m_paraFormat.alignment == EParaFormat::kRight;
    const int32_t limit = m_viewRect.xmax - (rightAligned ? 1 : 4);
    int32_t scroll = m_scrollH;
    if (x < m_viewRect.xmin) {
        const int32_t distance = m_viewRect.xmin - x;
        scroll -= rightAligned ? distance : (distance + step - 1) / step * step;
    } else if (x < limit) {
        if (rightAligned)
            scroll += x - limit;
    } else {
        const int32_t distance = x - limit;
        scroll += rightAligned ? distance : (distance + step - 1) / step * step;
    }
    setScrollH(scroll);
}

bool RichEdit::setViewRect(const SRECT& rect) {
    const bool sizeChanged = rect.xmax - rect.xmin != m_viewRect.xmax - m_viewRect.xmin ||
                             rect.ymax - rect.ymin != m_viewRect.ymax - m_viewRect.ymin ||
                             m_cachedWordWrap != wordWrap();
    const bool moved = rect.xmin != m_viewRect.xmin || rect.ymin != m_viewRect.ymin;
    if (!sizeChanged && !moved)
        return false;
    m_viewRect = rect;
    m_cachedWordWrap = wordWrap();
    // Content of SWF 7 and below lays out again when the view only moved.
    const bool relayout = sizeChanged || swfVersion() <= 7;
    if (relayout)
        invalidateMetrics();
    if (m_scrollV != 0)
        m_scrollV = std::min(m_scrollV, maxScrollV());
    setScrollH(m_scrollH);
    if (m_images != nullptr)
        refreshImagesForView();
    return relayout;
}

void RichEdit::invalidateMetrics() {
    for (int32_t i = 0; i < m_charFormats.count(); i++)
        m_charFormats.mutableAt(i).invalidateMetrics();
    m_charFormat.invalidateMetrics();
    for (int32_t i = 0; i < m_lineCount; i++)
        m_lines[i]->invalidateMetrics();
    dropLayoutCaches();
}

void RichEdit::pointToLineChar(int32_t x, int32_t y, int32_t* line, int32_t* offset, bool nearest,
                               bool exact) {
    *line = 0;
    *offset = 0;
    if (m_lineCount == 0)
        return;
    x = std::clamp(x, m_viewRect.xmin, m_viewRect.xmax);
    y = std::clamp(y, m_viewRect.ymin, m_viewRect.ymax);
    int32_t hit = std::min(m_scrollV, m_lineCount - 1);
    for (int32_t top = m_viewRect.ymin;; hit++) {
        const int32_t bottom = top + lineMetrics(hit).height();
        if (top <= y && y < bottom)
            break;
        if (hit == m_lineCount - 1 || bottom >= m_viewRect.ymax) {
            if (exact) {
                *line = -1;
                *offset = -1;
                return;
            }
            break;
        }
        top = bottom;
    }
    int32_t at = charIndexAtX(hit, x + m_scrollH, false);
    if (at > 0 && at <= this->line(hit).length()) {
        if (!nearest) {
            at--;
        } else {
            const int32_t left = charX(hit, at - 1, false, nullptr) - m_scrollH;
            const int32_t right = charX(hit, at, false, nullptr) - m_scrollH;
            if (x < (left + right) / 2)
                at--;
        }
    }
    *line = hit;
    *offset = at;
}

int32_t RichEdit::charIndexNearest(int32_t x, int32_t y) {
    int32_t line;
    int32_t offset;
    pointToLineChar(x, y, &line, &offset, true, false);
    return charIndexOf(line, offset);
}

bool RichEdit::devicePoint(double x, double y, int32_t* outX, int32_t* outY) {
    // A field without a definition record takes the shift of content up to
    // SWF 8: one pixel left and two up.
    const int32_t sx = toDevice(truncateToInt32((x - 1) * 20), false);
    const int32_t sy = toDevice(truncateToInt32((y - 2) * 20), true);
    *outX = m_viewRect.xmin + sx;
    *outY = m_viewRect.ymin + sy;
    return m_lineCount > 0 && *outX >= m_viewRect.xmin && *outX <= m_viewRect.xmax && sy >= 0 &&
           *outY <= m_viewRect.ymax;
}

int32_t RichEdit::lineAtY(int32_t y, int32_t* base, int32_t* bottom) {
    const int32_t first = std::min(m_scrollV, m_lineCount - 1);
    *base = charIndexOf(first, 0);
    int32_t top = m_viewRect.ymin;
    for (int32_t line = first;; line++) {
        *bottom = top + lineMetrics(line).height();
        if ((top <= y && y < *bottom) || line == m_lineCount - 1 || *bottom >= m_viewRect.ymax)
            return line;
        *base += this->line(line).length();
        top = *bottom;
    }
}

int32_t RichEdit::lineAtPoint(double x, double y, int32_t* px, int32_t* base) {
    int32_t py;
    if (!devicePoint(x, y, px, &py))
        return -1;
    int32_t bottom;
    return lineAtY(py, base, &bottom);
}

int32_t RichEdit::getCharIndexAtPoint(double x, double y) {
    int32_t px;
    int32_t base;
    const int32_t line = lineAtPoint(x, y, &px, &base);
    if (line < 0)
        return -1;
    const int32_t offset = charIndexAtX(line, px, false);
    int32_t end;
    const int32_t start = charX(line, 0, false, &end);
    if (px < start || px > end)
        return -1;
    return base + std::max(offset - 1, 0);
}

int32_t RichEdit::getCharIndexNearestPoint(double x, double y) {
    if (m_lineCount == 0)
        return 0;
    int32_t px;
    int32_t py;
    devicePoint(x, y, &px, &py);
    int32_t base;
    int32_t bottom;
    const int32_t line = lineAtY(py, &base, &bottom);
    if (bottom >= py)
        return base + std::max(charIndexAtX(line, px, false) - 1, 0);
    return base + this->line(line).length();
}

int32_t RichEdit::getLineIndexAtPoint(double x, double y) {
    int32_t px;
    int32_t base;
    return lineAtPoint(x, y, &px, &base);
}

bool RichEdit::getCharBoundaries(int32_t index, SRECT* out, bool caretMode) {
    if (index < 0 || index > m_textLength || (index == m_textLength && !caretMode) || m_lineCount == 0)
        return false;
    int32_t line;
    int32_t offset;
    findLine(index, &line, &offset);
    // A caret at the end of a soft-broken line stays on that line.
    if (caretMode && line > 0 && offset == 0 &&
        (line >= m_lineCount || !this->line(line - 1).endsWithBreak())) {
        line--;
        offset = this->line(line).length();
    }
    int32_t top = m_viewRect.ymin;
    for (int32_t i = swfVersion() >= 13 ? m_scrollV : 0; i < line; i++)
        top += lineMetrics(i).height();
    if (line < m_scrollV || line > m_scrollV + visibleLineCount())
        return false;
    const int32_t left = charX(line, offset, false, nullptr);
    const int32_t right = caretMode ? left : charX(line, offset + 1, false, nullptr);
    if (!caretMode && right == left)
        return false;
    const ELine& l = lineMetrics(line);
    SRECT box{left, right, top, top + l.ascent() + l.descent()};
    if (!usesEmbeddedFonts())
        m_deviceMatrix.transformRect(box, box);
    *out = box;
    return true;
}
