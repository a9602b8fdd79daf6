// Line metrics and horizontal positions: runs measured through the text
// device, tabs, password masking, alignment and justification, the text's
// width and height, and the scaling of twips into layout units.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "display/geometry/FixedPoint.h"
#include "memory/SystemMalloc.h"
#include "player/CorePlayer.h"
#include "text/field/ELine.h"
#include "text/field/RichEdit.h"
#include "text/field/EChar.h"

namespace {

constexpr int32_t kBulletIndent = 720;

bool isTrailingSpace(uint16_t code) {
    return code == kSpace || code == kNoBreakSpace;
}

}  // namespace

int32_t RichEdit::toDevice(int32_t length, bool vertical) {
    if (length == 0 || usesEmbeddedFonts())
        return length;
    if ((swfVersion() >= 8 && m_player->isSwf8OrLater()) || length < 1 || length > 65534) {
        if (!m_textMatrix.isFloat)
            m_textMatrix.toFloat();
        const double scale = vertical ? m_textMatrix.d.real : m_textMatrix.a.real;
        return roundToInt32(double(length) * scale);
    }
    if (m_textMatrix.isFloat)
        m_textMatrix.toFixed();
    const int64_t scale = vertical ? m_textMatrix.d.fixed : m_textMatrix.a.fixed;
    return saturateToInt32(scale * length / 65536);
}

double RichEdit::twipsToPixels(int32_t length) const {
    return length / 20.0;
}

const ELine& RichEdit::lineMetrics(int32_t line) {
    ELine& l = mutableLine(line);
    if (l.metricsValid())
        return l;
    EDeviceScope lock(m_device);
    const int version = swfVersion();
    const int32_t leading = toDevice(lineParaFormat(line).leading, true);
    int32_t ascent = 0;
    int32_t descent = 0;
    int32_t lastFormat = -1;
    for (int32_t i = 0; i < l.length(); i++) {
        const int32_t index = l.at(i).format;
        if (index == lastFormat)
            continue;
        lastFormat = index;
        ECharFormat& format = m_charFormats.mutableAt(index);
        format.ensureMetrics(m_device, version);
        ascent = std::max(ascent, format.ascent);
        descent = std::max(descent, format.descent);
    }
    if (ascent == 0 && descent == 0) {
        m_charFormat.ensureMetrics(m_device, version);
        ascent = m_charFormat.ascent;
        descent = m_charFormat.descent;
    }
    int32_t height = ascent + descent + leading;
    if (version >= 8 && height < 0)
        height = 0;
    l.setMetrics(ascent, descent, leading, height);
    return l;
}

void RichEdit::viewEdges(int32_t* xmin, int32_t* xmax) {
    *xmin = m_viewRect.xmin;
    *xmax = m_viewRect.xmax;
    if (swfVersion() >= 9 && *xmin == kUnsetEdge)
        *xmin = *xmax = 0;
}

int32_t RichEdit::lineStartX(const LineLayout& layout, int32_t xmin, int32_t xmax) {
    int32_t offset = layout.leftTotal + layout.leftMargin;
    if (swfVersion() >= 8 && offset < 0)
        offset = 0;
    return std::min(xmin + offset, xmax);
}

double RichEdit::tabStop(double x, const ECharFormat& format, const LineLayout& layout) {
    int32_t xmin;
    int32_t xmax;
    viewEdges(&xmin, &xmax);
    const double origin = xmin + layout.leftMargin;
    const EParaFormat& para = *layout.paraFormat;
    if (para.tabStopCount() > 0) {
        // With explicit stops but none beyond x, x stays.
        for (int32_t i = 0; i < para.tabStopCount(); i++) {
            const int64_t twips = std::min<int64_t>(int64_t(para.tabStops()[i]) * 20, INT32_MAX);
            const double stop = origin + toDevice(int32_t(twips), false);
            if (stop > x)
                return stop;
        }
        return x;
    }
    const double unit = 4.0 * format.tabUnit;
    if (unit <= 0)
        return x;
    return origin + (std::floor((x - origin) / unit) + 1) * unit;
}

double RichEdit::measureRunAt(const ELine& line, int32_t start, int32_t count, double x,
                              const LineLayout& layout, double* ends) {
    const EChar* chars = line.chars() + start;
    ECharFormat& format = m_charFormats.mutableAt(chars[0].format);
    const int version = swfVersion();
    if (chars[0].code == kTab && !isPassword()) {
        format.ensureMetrics(m_device, version);
        const double stop = tabStop(x, format, layout);
        if (ends != nullptr)
            ends[0] = stop;
        return stop;
    }
    m_device.selectFormat(format, version);
    const uint16_t next = start + count < line.length() ? line.at(start + count).code : 0;
    const int32_t startX = roundToInt32(x);
    // The run is measured from the whole-twip start; x keeps its fraction.
    const double offset = x - startX;
    double width;
    if (!isPassword()) {
        width = m_device.measureRun(chars, next, count, nullptr, startX, ends);
    } else {
        // A password field shows one asterisk for each character.
        auto* masked = static_cast<EChar*>(TXgc::systemMalloc(sizeof(EChar) * size_t(count)));
        for (int32_t i = 0; i < count; i++)
            masked[i] = {'*', chars[i].format, chars[i].paraFormat};
        width = m_device.measureRun(masked, '*', count, nullptr, startX, ends);
        TXgc::systemFree(masked);
    }
    for (int32_t i = 0; ends != nullptr && i < count; i++)
        ends[i] += offset;
    return x + width;
}

int32_t RichEdit::runEnd(const ELine& line, int32_t start, int32_t count) const {
    // A run is a stretch of one format; a tab is a run of its own.
    const auto isTabRun = [&](int32_t offset) { return line.at(offset).code == kTab && !isPassword(); };
    int32_t end = start + 1;
    if (isTabRun(start))
        return end;
    while (end < count && line.at(end).format == line.at(start).format && !isTabRun(end))
        end++;
    return end;
}

double RichEdit::measureLine(int32_t line, int32_t count, double startX, double stopX) {
    // Past stopX the measuring ends early, a few characters at a time, so
    // that testing a long paragraph against a line costs that line only.
    // (Splitting a run keeps its kerning; small-text snapping already stands
    // on whole pixels after the first piece.)
    constexpr int32_t kPiece = 16;
    EDeviceScope lock(m_device);
    LineLayout layout;
    lineLayout(line, &layout);
    const ELine& l = this->line(line);
    count = std::min(count, l.lengthWithoutBreak());
    double x = startX;
    for (int32_t start = 0; start < count && x <= stopX;) {
        // Bounded by the piece: a run can be as long as the paragraph.
        const int32_t end = runEnd(l, start, std::min(count, start + kPiece));
        x = measureRunAt(l, start, end - start, x, layout);
        start = end;
    }
    return x;
}

void RichEdit::lineLayout(int32_t line, LineLayout* out) {
    const EParaFormat& para = lineParaFormat(line);
    out->paraFormat = &para;
    const int32_t indent = startsParagraph(line) ? para.indent : 0;
    out->leftTotal = toDevice(indent + para.blockIndent + (para.bullet ? kBulletIndent : 0), false);
    // Beside an image the larger of the paragraph's margin and the image's
    // room holds.
    const ELine& l = this->line(line);
    out->leftMargin = toDevice(std::max(para.leftMargin, l.imageMarginLeft()), false);
    out->rightMargin = toDevice(std::max(para.rightMargin, l.imageMarginRight()), false);
}

void RichEdit::computeLineMetrics(int32_t line, LineLayout* out) {
    lineLayout(line, out);
    ELine& l = mutableLine(line);
    if (l.hasRuns())
        return;
    EDeviceScope lock(m_device);
    RunWidthList runs;
    const int32_t count = l.lengthWithoutBreak();
    // Runs are measured where the line starts: tabs go to stops of the view.
    int32_t xmin;
    int32_t xmax;
    viewEdges(&xmin, &xmax);
    double x = lineStartX(*out, xmin, xmax);
    for (int32_t start = 0; start < count;) {
        const int32_t end = runEnd(l, start, count);
        const double next = measureRunAt(l, start, end - start, x, *out);
        if (!runs.append(end - start, next - x))
            return;
        x = next;
        start = end;
    }
    l.setRuns(runs);
}

int32_t RichEdit::charX(int32_t line, int32_t offset, bool rawMode, int32_t* lineEnd) {
    EDeviceScope lock(m_device);
    const int version = swfVersion();
    int32_t xmin;
    int32_t xmax;
    viewEdges(&xmin, &xmax);
    LineLayout layout;
    computeLineMetrics(line, &layout);
    const ELine& l = this->line(line);
    const double start = lineStartX(layout, xmin, xmax);

    // Trailing white space: measured to keep it out of alignment.
    double trailingWidth = 0;
    int32_t trailingSpaces = 0;
    int32_t lastVisible = l.length();
    while (lastVisible > 0 && isLineBreak(l.at(lastVisible - 1).code))
        lastVisible--;
    if (version >= 7 && !rawMode) {
        while (lastVisible > 0 && isTrailingSpace(l.at(lastVisible - 1).code)) {
            lastVisible--;
            trailingWidth += measureRunAt(l, lastVisible, 1, 0, layout);
            trailingSpaces += l.at(lastVisible).code == kSpace ? 1 : 0;
        }
    }

    double x = start;
    double xAt = -1;
    int32_t position = 0;
    for (int32_t r = 0; r < l.runCount(); r++) {
        const RunWidth& run = l.runs()[r];
        if (xAt < 0 && offset < position + run.count)
            xAt = offset <= position ? x : measureRunAt(l, position, offset - position, x, layout);
        x += run.width;
        position += run.count;
    }
    double end = x;
    if (xAt < 0)
        xAt = end;

    if (!rawMode) {
        const double available = std::max(0.0, double(xmax) - start - layout.rightMargin);
        const double visibleWidth = end - start - (version >= 8 ? trailingWidth : 0);
        double shift = 0;
        switch (layout.paraFormat->alignment) {
            case EParaFormat::kRight:
                shift = available - visibleWidth - 1;
                break;
            case EParaFormat::kCenter:
                shift = std::floor((available - visibleWidth) / 2);
                break;
            case EParaFormat::kJustify: {
                const bool paragraphEnd = l.endsWithBreak() || line == m_lineCount - 1;
                const bool startsWithTab = l.length() > 0 && l.at(0).code == kTab;
                if (version < 8 || paragraphEnd || startsWithTab)
                    break;
                double justifiedEnd = end - trailingWidth;
                if (lastVisible > 0)
                    justifiedEnd -=
                        toDevice(m_charFormats.at(l.at(lastVisible - 1).format).letterSpacing, false);
                int32_t spacesBefore = 0;
                int32_t spaces = 0;
                for (int32_t i = 0; i < l.length(); i++) {
                    if (l.at(i).code == kSpace) {
                        spaces++;
                        spacesBefore += i < offset ? 1 : 0;
                    }
                }
                spaces -= trailingSpaces;
                if (spaces <= 0)
                    break;
                const double remaining = available - (justifiedEnd - start);
                shift = spacesBefore > spaces ? remaining : std::floor(remaining * spacesBefore / spaces);
                break;
            }
            default:
                break;
        }
        if (shift > 0) {
            xAt += shift;
            end += shift;
        }
    }
    if (lineEnd != nullptr)
        *lineEnd = roundToInt32(end);
    return roundToInt32(xAt);
}

int32_t RichEdit::charIndexAtX(int32_t line, int32_t x, bool rawMode) {
    int32_t low = 0;
    int32_t high = this->line(line).length();
    while (low < high) {
        const int32_t middle = (low + high) / 2;
        if (charX(line, middle, rawMode, nullptr) < x)
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

int32_t RichEdit::widestLine(bool rawMode, bool fromLineStart) {
    int32_t xmin;
    int32_t xmax;
    viewEdges(&xmin, &xmax);
    int32_t widest = 0;
    for (int32_t line = 0; line < m_lineCount; line++) {
        int32_t end;
        const int32_t start = charX(line, 0, rawMode, &end);
        widest = std::max(widest, end - (fromLineStart ? start : xmin));
    }
    return widest;
}

int32_t RichEdit::textWidth() {
    if (m_textWidth < 0)
        m_textWidth = widestLine(true, swfVersion() >= 7);
    return m_textWidth;
}

int32_t RichEdit::uniformLineHeight() {
    if (m_lineCount == 0 || m_charFormats.count() != 1 || m_paraFormats.count() != 1)
        return 0;
    return lineMetrics(0).height();
}

int32_t RichEdit::textHeight() {
    const int32_t count = countedLines();
    const bool dropLeading = swfVersion() >= 8 && count > 1;
    if (const int32_t uniform = uniformLineHeight(); uniform != 0)
        return uniform * count - (dropLeading ? lineMetrics(0).leading() : 0);
    int32_t height = 0;
    for (int32_t line = 0; line < count; line++)
        height += lineMetrics(line).height();
    return height - (dropLeading ? lineMetrics(count - 1).leading() : 0);
}

bool RichEdit::getLineMetrics(int32_t line, TextLineMetricsRecord* out) {
    if (line < 0 || line >= m_lineCount)
        return false;
    const ELine& l = lineMetrics(line);
    out->ascent = twipsToPixels(l.ascent());
    out->descent = twipsToPixels(l.descent());
    out->height = twipsToPixels(l.height());
    // Before SWF 10 a negative leading is reported as its magnitude.
    const int32_t leading = l.leading() < 0 && swfVersion() < 10 ? -l.leading() : l.leading();
    out->leading = twipsToPixels(leading);
    int32_t end;
    const int32_t x = charX(line, 0, false, &end);
    out->x = twipsToPixels(x);
    out->width = twipsToPixels(end - x);
    return true;
}
