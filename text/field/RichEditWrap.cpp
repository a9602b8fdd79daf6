// Word wrapping: where lines may break, the wrap of SWF 8 and later (an
// estimate from the average character width, corrected by measuring), the
// older wraps of SWF 7 and below, and re-wrapping after a change.
#include <algorithm>
#include <vector>

#include "text/field/ELine.h"
#include "text/field/LineBreaking.h"
#include "text/field/RichEdit.h"
#include "text/field/EChar.h"
#include "text/field/ImageTag.h"

namespace {

constexpr int32_t kAverageSample = 100;

}  // namespace

int RichEdit::fontLanguageCode() const {
    // The language code comes from the font of the field's DefineEditText
    // record; a field made by script has none and reads as Latin.
    return 1;
}

bool RichEdit::canBreakAfter(int32_t index) {
    EChar c{};
    if (index < 0 || index >= m_textLength || !charAt(index, &c))
        return false;
    EChar next{0, 0, 0};
    const bool hasNext = charAt(index + 1, &next);
    const int version = swfVersion();
    if (version <= 5)
        return canBreakBetweenLegacy(c.code, next.code);
    if (!hasNext)
        return false;
    // From SWF 10 only the character itself decides.
    return canBreakBetween(c.code, version >= 10 ? uint16_t('a') : next.code, fontLanguageCode());
}

bool RichEdit::isWordBoundary(int32_t index) {
    EChar c{};
    if (!charAt(index, &c))
        return false;
    return isLineBreak(c.code) || canBreakAfter(index) || (c.code < 256 && isSpaceOrHyphen(c.code));
}

int32_t RichEdit::averageCharWidth(int32_t line) {
    const ELine& l = this->line(line);
    const int32_t count =
        swfVersion() >= 8 ? std::min(l.lengthWithoutBreak(), kAverageSample) : l.lengthWithoutBreak();
    if (count == 0)
        return 0;
    return std::max(1, int32_t(measureLine(line, count, 0)) / count);
}

void RichEdit::rewrapFrom(int32_t first, int32_t keep) {
    if (m_lineCount == 0)
        return;
    // Images make every line depend on the heights above it.
    if (m_images != nullptr) {
        rewrapAroundImages();
        return;
    }
    EDeviceScope lock(m_device);
    first = std::clamp(first, 0, m_lineCount - 1);
    const int32_t average = wordWrap() && !line(first).isEmpty() ? averageCharWidth(first) : 0;
    const bool current = swfVersion() >= 8;
    int32_t knownBreak = -1;
    for (int32_t line = first; line < m_lineCount - keep;) {
        int32_t restBreak = -1;
        line = (current ? wrapLines(line, average, &restBreak, knownBreak)
                        : wrapLinesLegacy(line, average, &restBreak, knownBreak)) +
               1;
        knownBreak = restBreak;
    }
}

bool RichEdit::breakAllowedAfter(const ELine& line, int32_t count, bool legacy) {
    const uint16_t before = line.at(count - 1).code;
    const uint16_t after = line.at(count).code;
    if (!legacy)
        return isLineBreakOpportunity(before, after);
    return swfVersion() < 6 ? canBreakBetweenLegacy(before, after)
                            : canBreakBetween(before, after, fontLanguageCode());
}

int32_t RichEdit::lastBreakAtOrBefore(const ELine& line, int32_t count, bool legacy) {
    for (int32_t k = std::min(count, line.length() - 1); k >= 1; k--) {
        if (breakAllowedAfter(line, k, legacy))
            return k;
    }
    return 0;
}

int32_t RichEdit::prepareWrap(int32_t line, int32_t knownBreak) {
    // The soft-broken lines of the paragraph join the line again, so that
    // it can break anew.
    bool joined = false;
    while (!this->line(line).endsWithBreak() && line + 1 < m_lineCount) {
        const int32_t before = m_lineCount;
        joinNextLine(line);
        if (m_lineCount == before)
            break;
        joined = true;
    }
    const ELine& l = this->line(line);
    if (knownBreak >= 0 && !joined && knownBreak <= l.length())
        return knownBreak;
    for (int32_t i = 0; i < l.length(); i++) {
        if (isLineBreak(l.at(i).code))
            return i;
    }
    return l.length();
}

int32_t RichEdit::findWrapPoint(int32_t line, int32_t limit, int32_t averageCharWidth, bool legacy) {
    int32_t xmin;
    int32_t xmax;
    viewEdges(&xmin, &xmax);
    LineLayout layout;
    lineLayout(line, &layout);
    const int32_t left = lineStartX(layout, xmin, xmax);
    const int32_t right = std::max(left, xmax - layout.rightMargin);
    const ELine& l = this->line(line);
    // The x after each prefix, measured once, a piece of a run at a time,
    // and only as far as the right edge: a long paragraph costs the line it
    // is tested against.
    constexpr int32_t kPiece = 16;
    std::vector<double> ends{double(left)};
    const auto fits = [&](int32_t count) {
        while (int32_t(ends.size()) <= count && ends.back() <= right) {
            const int32_t start = int32_t(ends.size()) - 1;
            // Bounded by the piece: a run can be as long as the paragraph.
            const int32_t end = runEnd(l, start, std::min(limit, start + kPiece));
            ends.resize(size_t(end) + 1);
            measureRunAt(l, start, end - start, ends[size_t(start)], layout, &ends[size_t(start) + 1]);
        }
        return int32_t(ends.size()) > count && ends[size_t(count)] <= right;
    };
    if (fits(limit))
        return limit;

    // A first guess from the average width, corrected by measuring.
    const int32_t edgeWidth = right - left;
    const int32_t guess = averageCharWidth > 0 ? edgeWidth / averageCharWidth : 0;
    int32_t count = guess >= 1 ? std::min(guess > 1 ? guess - 1 : 1, limit) : limit;
    const int32_t opportunity = lastBreakAtOrBefore(l, count, legacy);
    bool usedBreak = opportunity > 0;
    if (usedBreak)
        count = opportunity;
    if (!fits(count)) {
        for (int32_t earlier = lastBreakAtOrBefore(l, count - 1, legacy); usedBreak && earlier > 0;
             earlier = lastBreakAtOrBefore(l, earlier - 1, legacy)) {
            if (fits(earlier))
                return earlier;
        }
        // No break fits: a word longer than the line breaks inside.
        while (count > 1 && !fits(count))
            count--;
        return std::max(count, 1);
    }
    for (int32_t later = count + 1; later < limit; later++) {
        if (!breakAllowedAfter(l, later, legacy))
            continue;
        if (!fits(later))
            break;
        count = later;
        usedBreak = true;
    }
    if (!usedBreak && !legacy && swfVersion() >= 9) {
        while (count < limit && fits(count + 1))
            count++;
    }
    return count;
}

int32_t RichEdit::wrapLines(int32_t first, int32_t averageCharWidth, int32_t* restBreak, int32_t knownBreak) {
    return wrapLine(first, averageCharWidth, false, restBreak, knownBreak);
}

int32_t RichEdit::wrapLinesLegacy(int32_t first, int32_t averageCharWidth, int32_t* restBreak,
                                  int32_t knownBreak) {
    return wrapLine(first, averageCharWidth, true, restBreak, knownBreak);
}

int32_t RichEdit::wrapLine(int32_t line, int32_t averageCharWidth, bool legacy, int32_t* restBreak,
                           int32_t knownBreak) {
    if (restBreak != nullptr)
        *restBreak = -1;
    const int32_t limit = prepareWrap(line, knownBreak);
    const ELine& l = this->line(line);
    int32_t keep = limit;
    if (wordWrap() && m_viewRect.xmax > m_viewRect.xmin && !m_viewRect.isEmpty() && limit > 0) {
        keep = findWrapPoint(line, limit, averageCharWidth, legacy);
        // Trailing spaces stay on the line, and so does one line break right
        // after them.
        while (keep < l.length() && (l.at(keep).code == kSpace || l.at(keep).code == kNoBreakSpace))
            keep++;
    }
    if (keep < l.length() && isLineBreak(l.at(keep).code))
        keep++;
    if (keep < l.length()) {
        // The rest keeps the line's first break, moved by the split, unless
        // the split took it.
        if (restBreak != nullptr && keep <= limit)
            *restBreak = limit - keep;
        splitLine(line, keep);
    } else if (l.endsWithBreak() && line == m_lineCount - 1) {
        insertLine(m_lineCount);
    }
    return line;
}

void RichEdit::wrapLineLegacy(int32_t line) {
    EDeviceScope lock(m_device);
    int32_t xmin;
    int32_t xmax;
    viewEdges(&xmin, &xmax);
    while (line >= 0 && line < m_lineCount) {
        LineLayout layout;
        lineLayout(line, &layout);
        const int32_t limitX = std::max(xmin, xmax - layout.rightMargin);
        const ELine& l = this->line(line);
        int32_t end;
        charX(line, 0, true, &end);
        int32_t breakAt = -1;
        if (wordWrap() && end >= limitX && l.length() > 1) {
            int32_t fit = charIndexAtX(line, limitX, true);
            while (fit > 0 && charX(line, fit, true, nullptr) >= limitX)
                fit--;
            fit = std::max(fit, 1);
            for (int32_t i = 0; i < fit && breakAt < 0; i++) {
                if (isLineBreak(l.at(i).code))
                    breakAt = i + 1;
            }
            if (breakAt < 0) {
                const int32_t opportunity = lastBreakAtOrBefore(l, fit, true);
                breakAt = opportunity > 0 ? opportunity : fit;
            }
        } else {
            for (int32_t i = 0; i + 1 < l.length() && breakAt < 0; i++) {
                if (isLineBreak(l.at(i).code))
                    breakAt = i + 1;
            }
        }
        if (breakAt > 0 && breakAt < l.length()) {
            if (!splitLine(line, breakAt))
                return;
            line++;
            continue;
        }
        if (!l.endsWithBreak() && line + 1 < m_lineCount) {
            const int32_t before = m_lineCount;
            joinNextLine(line);
            if (m_lineCount == before)
                return;
            continue;
        }
        if (l.endsWithBreak() && line == m_lineCount - 1)
            insertLine(m_lineCount);
        return;
    }
}
