// Drawing a field with embedded fonts: its background and border, then the
// visible lines from the vertical scroll on, run by run, with bullets and
// underlines.
#include <algorithm>

#include "display/NodeRenderCache.h"
#include "display/SObject.h"
#include "display/edges/ShapeEdges.h"
#include "text/field/ELine.h"
#include "text/field/RichEdit.h"
#include "render/software/RenderHost.h"
#include "text/field/device/EDrawTarget.h"
#include "text/field/device/GlyphClip.h"
#include "text/field/EChar.h"
#include "text/field/glyph/GlyphEngine.h"
#include "text/field/glyph/TextRenderState.h"

namespace {

constexpr char16_t kPasswordMask = u'*';
constexpr uint16_t kBullet = 0x2022;
// The bullet of SWF 5 and earlier content, in its code page.
constexpr uint16_t kLegacyBullet = 0x95;
constexpr int32_t kBulletOffset = 360;

// Clears the device's target whichever way the draw ends.
class DrawTargetScope {
public:
    DrawTargetScope(EDevice& device, const EDrawTarget& target) : m_device(device) {
        device.setDrawTarget(&target);
    }
    ~DrawTargetScope() { m_device.setDrawTarget(nullptr); }
    DrawTargetScope(const DrawTargetScope&) = delete;
    DrawTargetScope& operator=(const DrawTargetScope&) = delete;

private:
    EDevice& m_device;
};

}  // namespace

NodeEdges* RichEdit::boxEdges() const {
    return m_boxCache ? &m_boxCache->edges : nullptr;
}

void RichEdit::releaseRenderCaches() {
    delete m_boxCache;
    m_boxCache = nullptr;
}

bool RichEdit::hasCachedEdges() const {
    return m_boxCache && m_boxCache->edges.edges;
}

void RichEdit::draw(const EDrawTarget& target) {
    SObject* object = m_object;
    NodeRenderCache* nodeCache = object ? object->ensureRenderCache() : nullptr;
    if (nodeCache == nullptr)
        return;
    computeAutoSizeBounds();
    if (m_boxCache == nullptr || m_boxCache->host != nodeCache->host) {
        releaseRenderCaches();
        m_boxCache = new NodeRenderCache(nodeCache->host);
    }
    NodeEdges& boxes = m_boxCache->edges;
    boxes.clear();
    boxes.renderTarget = target.glyphs->renderTarget;
    EDrawTarget drawing = target;
    drawing.boxes = &boxes;

    DrawTargetScope scope(m_device, drawing);
    EDeviceScope lock(m_device);
    updateTransform();
    const bool border = (m_flags & kBorder) != 0;
    const bool background = (m_flags & kBackground) != 0;
    if (border || background) {
        m_device.drawBox(m_bounds.xmin, m_bounds.ymin, m_bounds.xmax, m_bounds.ymax, m_borderColor,
                         m_backgroundColor, border, background);
    }
    // Device text lays out in device pixels: a field whose matrix cannot
    // be inverted shows no text.
    if (m_viewRect.isEmpty() || m_lineCount == 0 || (!usesEmbeddedFonts() && !m_matrixValid) ||
        (m_flags & kEditedNatively) != 0)
        return;

    REdge* const before = target.glyphs->edges;
    // The glyph fill's bounds are clipped to the view with the glyphs.
    TextRenderState advanced;
    if (chooseAdvancedRenderer(target)) {
        advanced.init(GlyphEngine::get(player()), object, this, target.matrix, target.matrix, target.glyphs);
        if (advanced.prepare(false, false, false) != nullptr)
            drawing.advanced = &advanced;
    }
    const int32_t first = std::clamp(std::min(m_scrollV, maxScrollV()), 0, m_lineCount - 1);
    int32_t y = m_viewRect.ymin;
    for (int32_t line = first; line < m_lineCount; line++) {
        LineLayout layout;
        computeLineMetrics(line, &layout);
        const ELine& metrics = lineMetrics(line);
        // The first visible line shows even when it is taller than the view.
        if (line != first && y + metrics.ascent() + metrics.descent() > m_viewRect.ymax)
            break;
        drawLine(line, y + metrics.ascent(), layout);
        y += metrics.height();
    }
    drawCaret(first);
    // Glyphs show only inside the view.
    MATRIX viewToTarget = target.matrix;
    if (!usesEmbeddedFonts()) {
        MATRIX toField = m_deviceMatrix;
        MATRIX drawing = target.matrix;
        MATRIX::concat(toField, drawing, viewToTarget);
    }
    clipEdgesToView(&target.glyphs->edges, before, m_viewRect, viewToTarget,
                    target.glyphs->player().edgeAllocator());
}

bool RichEdit::chooseAdvancedRenderer(const EDrawTarget& target) {
    if (!usesEmbeddedFonts() || m_object == nullptr || swfVersion() < 8 || !usesAdvancedGlyphs(*m_object))
        return false;
    int32_t scale[2];
    int32_t rotation;
    bool skewed = false;
    target.matrix.decompose(scale, rotation, &skewed);
    return !skewed && scale[0] > 0 && scale[1] > 0;
}

int32_t RichEdit::drawnRunEnd(const ELine& line, int32_t start, int32_t end, bool justified) const {
    const uint16_t code = line.at(start).code;
    if ((code == kTab && !isPassword()) || (justified && code == kSpace))
        return start + 1;
    int32_t i = start + 1;
    for (; i < end; i++) {
        const EChar& c = line.at(i);
        if (c.format != line.at(start).format || (c.code == kTab && !isPassword()) ||
            (justified && c.code == kSpace))
            break;
    }
    return i;
}

void RichEdit::drawLine(int32_t lineIndex, int32_t baseline, const LineLayout& layout) {
    const ELine& line = this->line(lineIndex);
    const int32_t end = line.lengthWithoutBreak();
    const int version = swfVersion();
    const bool justified = version >= 8 && layout.paraFormat->alignment == EParaFormat::kJustify;
    const bool bullet = layout.paraFormat->bullet && startsParagraph(lineIndex);
    int32_t xmin;
    int32_t xmax;
    viewEdges(&xmin, &xmax);
    EChar masked[64];
    for (int32_t start = 0; start < end;) {
        const int32_t runEnd = drawnRunEnd(line, start, end, justified);
        const ECharFormat* format = getCharFormat(line.at(start).format);
        const int32_t x = charX(lineIndex, start, false, nullptr) - m_scrollH;
        if (format != nullptr) {
            m_device.selectFormat(*format, version);
            if (bullet && start == 0) {
                const EChar mark{version <= 5 ? kLegacyBullet : kBullet, line.at(0).format,
                                 line.at(0).paraFormat};
                const uint32_t color = version >= 8 ? format->color : 0xFF000000;
                m_device.drawRun(x - toDevice(kBulletOffset, false), baseline, &mark, 0, 1, color);
            }
            const uint16_t code = line.at(start).code;
            if (!(code == kTab && !isPassword())) {
                const uint16_t next = runEnd < line.length() ? line.at(runEnd).code : 0;
                if (isPassword()) {
                    // One mask per character, drawn in pieces of the buffer.
                    for (int32_t i = start; i < runEnd;) {
                        const int32_t count = std::min<int32_t>(runEnd - i, int32_t(std::size(masked)));
                        for (int32_t k = 0; k < count; k++)
                            masked[k] = {uint16_t(kPasswordMask), line.at(i + k).format,
                                         line.at(i + k).paraFormat};
                        const int32_t pieceX = charX(lineIndex, i, false, nullptr) - m_scrollH;
                        m_device.drawRun(pieceX, baseline, masked, kPasswordMask, count, format->color);
                        i += count;
                    }
                } else {
                    m_device.drawRun(x, baseline, line.chars() + start, next, runEnd - start, format->color);
                }
            }
            if (format->flags & ECharFormat::kUnderline) {
                const int32_t endX = std::min(charX(lineIndex, runEnd, false, nullptr) - m_scrollH, xmax);
                int32_t ascent;
                int32_t descent;
                int32_t tabUnit;
                m_device.fontMetrics(&ascent, &descent, &tabUnit);
                const int32_t underlineY = baseline + descent / 2;
                if (endX > x)
                    m_device.drawLine(x, underlineY, endX, underlineY, format->color);
            }
        }
        start = runEnd;
    }
}
