// The pointer in a field: clicks that place the caret or select a word or
// a paragraph, shift-clicks that extend, drag selections that follow the
// pointer (scrolling the view when it leaves), and releases on links. The
// platform's text-input controller, when attached and active, owns the
// selection gestures; a field without one selects by clicks alone.
#include <algorithm>
#include <cstdlib>

#include "display/SObject.h"
#include "platform/ioskit/TextInputController.h"
#include "player/CorePlayer.h"
#include "text/field/ELine.h"
#include "text/field/RichEdit.h"

namespace {

// A release this far (stage pixels, either axis) from its press is a drag
// and does not follow the link under it.
constexpr int32_t kClickSlop = 4;
// A drag scroll moves the view sideways when the pointer moved this far.
constexpr int32_t kDragScrollSlopX = 5;
constexpr int32_t kDragScrollStepX = 16;
constexpr int32_t kAutoScrollIntervalMs = 100;

}  // namespace

bool RichEdit::handleMouse(SPOINT local, SPOINT raw, int32_t kind, int32_t clickCount, bool shiftDown) {
    m_pointer.changedView = true;
    if (kind == kPointerCancel) {
        m_pointer.changedView = false;
        return false;
    }
    m_pointer.point = layoutPointOf(local.x, local.y);
    m_pointer.raw = raw;
    switch (kind) {
        case kPointerDown: {
            const bool handled = mouseDown(clickCount, shiftDown);
            m_pointer.selecting = true;
            return handled;
        }
        case kPointerMove:
            return mouseMove();
        case kPointerUp: {
            const bool handled = mouseUp();
            m_pointer.selecting = false;
            return handled;
        }
        default:
            return false;
    }
}

void RichEdit::startDragSelection(int32_t unit, int32_t anchor, int32_t end) {
    m_pointer.unit = unit;
    m_pointer.anchor = anchor;
    m_pointer.dragEnd = end;
    m_pointer.dragSelecting = true;
}

bool RichEdit::mouseDown(int32_t clickCount, bool shiftDown) {
    m_pointer.downTimeMs = m_player->getTimeMs();
    m_pointer.downPoint = m_pointer.point;
    m_pointer.downRaw = m_pointer.raw;
    m_pointer.lastDrag = m_pointer.point;
    m_pointer.clickInsideSelection = false;
    m_pointer.dragPending = true;
    if (m_textInput == nullptr || !isSelectable() || m_textInput->isActive() || m_pointer.interactionMode != 1) {
        m_pointer.dragSelecting = false;
    } else if (!m_pointer.dragSelecting) {
        const int32_t c = charIndexNearest(m_pointer.point.x, m_pointer.point.y);
        startDragSelection(kUnitCharacters, c, c);
    }
    if (clickCount == 1)
        return mouseDownSingle(shiftDown);
    if (clickCount == 2)
        mouseDownDouble();
    else if (clickCount >= 3)
        mouseDownTriple();
    return true;
}

bool RichEdit::mouseDownSingle(bool shiftDown) {
    const bool onLink = linkAtPoint(m_pointer.point.x, m_pointer.point.y, nullptr, false).c_str() != nullptr;
    if (!isSelectable()) {
        m_pointer.changedView = false;
        return onLink;
    }
    const bool shiftExtend = !onLink && shiftDown;
    const int32_t c = charIndexNearest(m_pointer.point.x, m_pointer.point.y);
    const int32_t low = std::min(m_selStart, m_selEnd);
    const int32_t high = std::max(m_selStart, m_selEnd);
    if (!shiftExtend && low != high && c >= low && c < high) {
        m_pointer.clickInsideSelection = true;
        return false;
    }
    if (isEditable() && m_textInput != nullptr) {
        if (m_textInput->compositionRange().contains(c))
            m_textInput->selectionChanged(c, c);
        else
            m_textInput->endComposition();
    }
    if (shiftExtend) {
        const int32_t start = c < low ? c : low;
        const int32_t end = c < low ? high : c;
        startDragSelection(m_pointer.unit, start, end);
        selectByUnit(m_pointer.unit, start, end);
        return true;
    }
    if (m_textInput != nullptr && !m_textInput->isActive()) {
        // The controller decides on the release whether this was a tap.
        m_pointer.pendingCaretClick = true;
        return true;
    }
    m_pointer.unit = kUnitCharacters;
    m_pointer.anchor = c;
    m_pointer.dragEnd = c;
    setSelection(c, c, false, false, true, false);
    return true;
}

void RichEdit::mouseDownDouble() {
    if (!isSelectable())
        return;
    if (m_selStart != m_selEnd) {
        startDragSelection(m_pointer.unit, std::min(m_selStart, m_selEnd), std::max(m_selStart, m_selEnd));
        return;
    }
    selectWordAt(charIndexNearest(m_pointer.point.x, m_pointer.point.y));
}

void RichEdit::selectWordAt(int32_t index) {
    m_pointer.unit = kUnitWords;
    m_pointer.anchor = index;
    m_pointer.dragEnd = index;
    selectByUnit(kUnitWords, index, index);
}

void RichEdit::mouseDownTriple() {
    if (!isSelectable())
        return;
    const int32_t c = charIndexNearest(m_pointer.point.x, m_pointer.point.y);
    selectByUnit(kUnitParagraphs, c, c);
    if (m_selStart != m_selEnd)
        startDragSelection(kUnitParagraphs, c, c);
}

void RichEdit::selectByUnit(int32_t unit, int32_t start, int32_t end) {
    if (unit == kUnitParagraphs) {
        start = getFirstCharInParagraph(start);
        const int32_t breakAt = getParagraphEnd(end);
        // Through the paragraph's line break.
        end = breakAt < m_textLength ? breakAt + 1 : breakAt;
    } else if (unit == kUnitWords) {
        while (start > 0 && !isWordBoundary(start - 1))
            start--;
        end = wordEndAfter(end);
    } else if (unit != kUnitCharacters) {
        return;
    }
    setSelection(start, end, unit == kUnitCharacters, false, true, false);
}

void RichEdit::extendDragSelection() {
    m_pointer.dragEnd = charIndexNearest(m_pointer.point.x, m_pointer.point.y);
    selectByUnit(m_pointer.unit, std::min(m_pointer.anchor, m_pointer.dragEnd),
                 std::max(m_pointer.anchor, m_pointer.dragEnd));
}

bool RichEdit::mouseMove() {
    if (!isSelectable()) {
        if (m_textInput != nullptr && !m_textInput->isActive())
            dragScroll();
        return true;
    }
    if (!m_pointer.dragSelecting && !m_pointer.dragPending)
        return false;
    if (m_textInput == nullptr)
        return true;
    if (m_textInput->isActive() || (m_pointer.interactionMode == 1 && m_pointer.selecting)) {
        if (!m_pointer.dragSelecting) {
            const int32_t c = charIndexNearest(m_pointer.downPoint.x, m_pointer.downPoint.y);
            startDragSelection(m_pointer.unit, c, c);
        }
        extendDragSelection();
    } else {
        dragScroll();
    }
    return true;
}

void RichEdit::dragScroll() {
    if (!m_pointer.selecting || m_lineCount == 0)
        return;
    const int32_t lineHeight = lineMetrics(0).height();
    const int32_t before = m_scrollV;
    int32_t scroll = before;
    if (m_pointer.point.y > m_pointer.lastDrag.y + lineHeight) {
        scroll--;
        m_pointer.lastDrag.y = m_pointer.point.y;
    } else if (m_pointer.point.y < m_pointer.lastDrag.y - lineHeight) {
        scroll++;
        m_pointer.lastDrag.y = m_pointer.point.y;
    }
    scroll = std::clamp(scroll, 0, maxScrollV());
    if (scroll != before) {
        setScrollV(scroll);
        m_pointer.changedView = true;
        if (isSelectable()) {
            int32_t line;
            int32_t offset;
            findLine(m_selEnd, &line, &offset);
            line = std::clamp(line + (scroll - before), 0, m_lineCount - 1);
            const int32_t caret = charIndexOf(line, std::min(offset, this->line(line).lengthWithoutBreak()));
            setSelection(caret, caret, true, false, true, false);
        }
        return;
    }
    if (wordWrap() && (m_flags & kHorizontalScroll) == 0)
        return;
    int32_t scrollH = m_scrollH;
    if (m_pointer.point.x < m_pointer.lastDrag.x - kDragScrollSlopX)
        scrollH += kDragScrollStepX;
    else if (m_pointer.point.x > m_pointer.lastDrag.x + kDragScrollSlopX)
        scrollH -= kDragScrollStepX;
    scrollH = std::clamp(scrollH, 0, maxScrollH());
    if (scrollH != m_scrollH) {
        setScrollH(scrollH);
        m_pointer.changedView = true;
    }
}

bool RichEdit::mouseUp() {
    m_pointer.dragPending = false;
    ZarvoString target;
    const ZarvoString url = linkAtPoint(m_pointer.point.x, m_pointer.point.y, &target, false);
    if (url.c_str() != nullptr && std::abs(m_pointer.raw.x - m_pointer.downRaw.x) <= kClickSlop &&
        std::abs(m_pointer.raw.y - m_pointer.downRaw.y) <= kClickSlop)
        openLink(url.c_str(), target.c_str());
    if (m_pointer.clickInsideSelection && !m_pointer.dragSelecting) {
        const int32_t c = charIndexNearest(m_pointer.point.x, m_pointer.point.y);
        setSelection(c, c, false, false, true, false);
    }
    if (m_textInput != nullptr && !m_textInput->isActive()) {
        if (!isSelectable() || !m_pointer.dragSelecting) {
            if (m_pointer.pendingCaretClick) {
                const int32_t c = charIndexNearest(m_pointer.point.x, m_pointer.point.y);
                m_pointer.unit = kUnitCharacters;
                m_pointer.anchor = c;
                m_pointer.dragEnd = c;
                setSelection(c, c, false, false, true, false);
            } else {
                m_pointer.changedView = false;
            }
        } else if (m_pointer.selecting) {
            extendDragSelection();
        }
    }
    m_pointer.pendingCaretClick = false;
    m_pointer.dragSelecting = false;
    return true;
}

void RichEdit::autoScrollTick() {
    if (!isSelectable() || !m_pointer.dragSelecting)
        return;
    if (m_textInput != nullptr && !m_textInput->isActive() && m_pointer.interactionMode == 1 &&
        !m_pointer.selecting)
        return;
    const SPOINT p = m_pointer.point;
    const SRECT& view = m_viewRect;
    if (p.x >= view.xmin && p.x <= view.xmax && p.y >= view.ymin && p.y <= view.ymax)
        return;
    const int32_t now = m_player->getTimeMs();
    if (now - m_pointer.lastAutoScrollMs < kAutoScrollIntervalMs)
        return;
    const int32_t scrollV = m_scrollV;
    const int32_t scrollH = m_scrollH;
    if (p.y < view.ymin) {
        if (m_selEnd > 0 && m_scrollV > 0)
            setScrollV(m_scrollV - 1);
    } else if (p.y > view.ymax) {
        if (m_selEnd < m_textLength && m_scrollV < maxScrollV())
            setScrollV(m_scrollV + 1);
    }
    if (!wordWrap() && m_lineCount > 0) {
        const int32_t step = std::max(16, (view.xmax - view.xmin) / 4);
        int32_t line;
        int32_t offset;
        findLine(m_selEnd, &line, &offset);
        line = std::min(line, m_lineCount - 1);
        if (p.x > view.xmax && offset < this->line(line).lengthWithoutBreak()) {
            int32_t lineEnd;
            charX(line, 0, false, &lineEnd);
            setScrollH(std::min(m_scrollH + step, std::max(0, lineEnd - p.x - step)));
        } else if (p.x < view.xmin && offset > 0) {
            setScrollH(std::max(0, m_scrollH - step));
        }
    }
    if (scrollV == m_scrollV && scrollH == m_scrollH)
        return;
    m_pointer.lastAutoScrollMs = now;
    m_pointer.changedView = true;
    mouseMove();
}

void RichEdit::setInteractionMode(int32_t mode) {
    if (m_object == nullptr || m_object->scriptObject() == nullptr || mode == m_pointer.interactionMode)
        return;
    m_pointer.interactionMode = mode;
    if (mode == 1) {
        startDragSelection(kUnitCharacters, m_selStart, m_selEnd);
    } else {
        m_pointer.dragSelecting = false;
    }
}
