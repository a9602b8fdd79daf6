// The text device's drawing with embedded fonts: runs of glyph outlines
// into the display node's edges, and the field's rectangles, frames and
// underlines, all through the software rasterizer's records.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "content/FontCharacter.h"
#include "content/parsing/ShapeContent.h"
#include "content/parsing/ShapeParser.h"
#include "display/edges/OutlineEdges.h"
#include "display/edges/ShapeEdges.h"
#include "player/CorePlayer.h"
#include "render/software/RColor.h"
#include "text/field/EChar.h"
#include "text/field/RichEdit.h"
#include "text/field/device/EDevice.h"
#include "text/field/device/EDrawTarget.h"
#include "text/field/device/GlyphImageFill.h"
#include "text/field/device/TwipSnapping.h"
#include "text/field/glyph/GlyphPlacement.h"
#include "text/field/glyph/NodeTextSettings.h"
#include "text/field/glyph/TextRenderState.h"

using namespace text_twips;

namespace {

// What the shape reader asks of a glyph's font: its version and where a
// damaged outline is reported. Glyphs have no bitmap fills.
class GlyphShapeContent final : public ShapeContent {
public:
    GlyphShapeContent(CorePlayer* player, int32_t version) : m_player(player), m_version(version) {}
    int32_t swfVersion() const override { return m_version; }
    void setContentError() override {
        if (m_player)
            m_player->setContentError();
    }
    SBitmapCore* bitmapCore(uint16_t) const override { return nullptr; }

private:
    CorePlayer* m_player;
    int32_t m_version;
};

// The nearer multiple of the factor, halves up.
// Spaces keep their advance under pixel fit: the blanks and the zero-width
// and ideographic spaces.
bool isBlankForFit(uint16_t code) {
    return code == 0x0020 || code == 0x00A0 || (code >= 0x2000 && code <= 0x200B) || code == 0x202F ||
           code == 0x205F || code == 0x3000 || code == 0xFEFF;
}

int32_t snapToFactor(int32_t value, int32_t factor) {
    const int32_t half = factor / 2;
    const int64_t shifted = int64_t(value) + half;
    int64_t snapped = shifted - ((shifted % factor) + factor) % factor;
    return int32_t(snapped);
}

// The field rectangle's corners in target sub-pixels, clockwise.
void mapRect(const MATRIX& m, int32_t x1, int32_t y1, int32_t x2, int32_t y2, SPOINT corners[4]) {
    const SPOINT in[4] = {{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}};
    for (int i = 0; i < 4; i++)
        m.transformPoint(in[i], corners[i]);
}

}  // namespace

void EDevice::setSolidColour(RColor& record, uint32_t color, bool transformed) const {
    record.setSolid(m_target && transformed ? m_target->colorTransform : nullptr, uint8_t(color >> 16), uint8_t(color >> 8),
                    uint8_t(color), uint8_t(color >> 24));
}

uint32_t EDevice::transformedColour(uint32_t color) const {
    RColor probe(true);
    setSolidColour(probe, color);
    return probe.colour.toArgb();
}

RColor* EDevice::findColorRecord(uint32_t color, NodeEdges& list, bool transformed) {
    RColor probe(true);
    setSolidColour(probe, color, transformed);
    uint32_t deepest = 0;
    for (RColor* c = list.colours; c != nullptr; c = c->chainNext) {
        deepest = std::max(deepest, c->orderKey);
        if (c->fillType() == FillType::Solid && !c->isClipColour() &&
            std::equal(c->colour.lane, c->colour.lane + 4, probe.colour.lane))
            return c;
    }
    RColor* record = new RColor();
    setSolidColour(*record, color, transformed);
    record->orderKey = list.colours ? deepest + 1 : 0;
    record->chainNext = list.colours;
    list.colours = record;
    if (list.renderTarget)
        record->buildCache(list.renderTarget);
    return record;
}

bool EDevice::buildGlyphEdges(NodeEdges& into, FontCharacter& font, int64_t shapeStart, const MATRIX& matrix,
                              RColor* fill) {
    GlyphShapeContent content(m_owner->player(), m_swfVersion);
    ShapeParser parser(content, font.data(), int32_t(shapeStart), font.dataLength(), matrix);
    parser.useGlyphFill(fill);
    if (!buildShapeEdges(into, parser, false, true)) {
        content.setContentError();
        return false;
    }
    return true;
}

bool EDevice::drawGlyph(FontCharacter& font, uint16_t glyph, int64_t penX, int64_t penY, uint32_t color,
                        RColor*& fill) {
    const int64_t start = font.glyphOutlineStart(glyph);
    if (start < 0)
        return false;
    // Font units to twips, then to the target.
    const int32_t em = font.emSize();
    const int32_t size = std::abs(m_format.height);
    MATRIX glyphMatrix;
    if (m_owner->player()->isSwf8OrLater()) {
        const float scale = float(size) * (em == 1024 ? 1.0f / 1024 : 1.0f / 20480);
        glyphMatrix.setFloatScale(scale, scale);
    } else {
        const int32_t scale = int32_t(int64_t(size) * 65536 / em);
        glyphMatrix.setFixedScale(scale, scale);
    }
    glyphMatrix.tx = int32_t(penX);
    glyphMatrix.ty = int32_t(penY);
    MATRIX drawing = m_target->matrix;
    MATRIX matrix;
    MATRIX::concat(glyphMatrix, drawing, matrix);
    const int32_t aa = m_target->antialiasFactor;
    if ((font.fontFlags() & FontCharacter::kSmallText) && aa > 1) {
        matrix.tx = snapToFactor(matrix.tx, aa);
        matrix.ty = snapToFactor(matrix.ty, aa);
    }
    const bool drawnAsImage = GlyphImageFill::drawOutlineGlyph(
        *m_owner->player(), *m_target->glyphs, aa, font, start, glyph, matrix, transformedColour(color),
        [&](NodeEdges& outline, const MATRIX& atPhase) {
            RColor* outlineFill = findColorRecord(color, outline);
            return outlineFill != nullptr && buildGlyphEdges(outline, font, start, atPhase, outlineFill);
        });
    if (drawnAsImage)
        return true;
    if (fill == nullptr && (fill = findColorRecord(color, *m_target->glyphs)) == nullptr)
        return false;
    return buildGlyphEdges(*m_target->glyphs, font, start, matrix, fill);
}

void EDevice::drawRun(int32_t x, int32_t y, const EChar* chars, uint16_t nextChar, int32_t count,
                      uint32_t color) {
    if (m_mode == kDeviceFonts) {
        drawDeviceRun(x, y, chars, count, color);
        return;
    }
    if (m_mode != kEmbeddedFonts || m_target == nullptr || count <= 0)
        return;
    FontCharacter* font = currentFont();
    if (font == nullptr)
        return;
    if (m_target->advanced != nullptr && drawAdvancedRun(*font, x, y, chars, nextChar, count, color))
        return;
    const RunSpacing spacing = runSpacing(*font);
    int64_t penX = spacing.smallText ? snapToPixel(x) : x;
    const int64_t penY = spacing.smallText ? snapToPixel(y) : y;
    RColor* fill = nullptr;
    for (int32_t i = 0; i < count; i++) {
        const uint16_t glyph = font->glyphIndex(chars[i].code);
        if (glyph == FontCharacter::kNoGlyph)
            continue;
        if (!drawGlyph(*font, glyph, penX, penY, color, fill))
            return;
        penX += glyphStep(*font, spacing, glyph, chars, i, count, nextChar);
    }
}

bool EDevice::drawAdvancedRun(FontCharacter& font, int32_t x, int32_t y, const EChar* chars, uint16_t nextChar,
                              int32_t count, uint32_t color) {
    TextRenderState& state = *m_target->advanced;
    const RunSpacing spacing = runSpacing(font);
    // Glyph images stop at 256 pixels.
    if (double(spacing.size) * state.scaleY > kMaxAdvancedGlyphTwips)
        return false;
    const uint32_t colour = transformedTextColour(color, m_target->colorTransform);
    const double unitsToTwips = double(spacing.size) / spacing.em;
    const bool pixelFit = gridFitFor(state) == NodeTextSettings::kGridPixel;
    // Twips of text space per pixel of the target across.
    const double twipsPerPixel = state.a > 0 ? 1.0 / double(state.a) : double(kPixel);
    double penX = x;
    for (int32_t i = 0; i < count; i++) {
        const uint16_t glyph = font.glyphIndex(chars[i].code);
        if (glyph == FontCharacter::kNoGlyph)
            continue;
        const bool placed = renderGlyph(state, font, chars[i].code, colour, spacing.size, penX, y);
        int32_t advance = font.advance(glyph);
        int32_t adjustment;
        const uint16_t following = i + 1 < count ? chars[i + 1].code : nextChar;
        if (spacing.kerning && font.kerning(chars[i].code, following, &adjustment))
            advance += adjustment;
        double width = double(float(double(advance) * unitsToTwips));
        // Under pixel fit the pen goes on as the glyph was drawn: by its
        // snap shift, and at the width its snapped span gives it.
        const GlyphShift& shift = state.lastShift;
        if (pixelFit && placed && !isBlankForFit(chars[i].code) && shift.scales[0] != 0)
            width = double(shift.dx) * twipsPerPixel + width * double(shift.scales[2]) / double(shift.scales[0]);
        const double step = width + double(spacing.letterSpacing);
        penX += spacing.smallText ? std::ceil(step / kPixel) * kPixel : step;
    }
    return true;
}

// Rectangles draw in field twips in either mode: a field in device fonts
// shows its background and border through the rasterizer too.
void EDevice::fillRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t color) {
    if (m_target == nullptr)
        return;
    NodeEdges& boxes = *m_target->boxes;
    SPOINT corners[4];
    mapRect(m_target->matrix, x1, y1, x2, y2, corners);
    // The platform fills device text's rectangles opaque, past the colour
    // transform.
    const bool device = m_mode == kDeviceFonts;
    RColor* fill = findColorRecord(device ? color | 0xFF000000u : color, boxes, !device);
    appendPolygonEdges(corners, 4, fill, &boxes.edges, boxes.player());
}

void EDevice::drawBox(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t borderColor,
                      uint32_t backgroundColor, bool drawBorder, bool drawBackground) {
    if (m_target == nullptr)
        return;
    if (drawBackground)
        fillRect(x1, y1, x2, y2, backgroundColor);
    if (!drawBorder)
        return;
    // A frame one pixel wide inside the rectangle: its outer and inner
    // outlines bound the border colour by the even-odd rule.
    NodeEdges& boxes = *m_target->boxes;
    RColor* colour = findColorRecord(borderColor, boxes);
    SPOINT outer[4];
    mapRect(m_target->matrix, x1, y1, x2, y2, outer);
    SPOINT inner[4];
    const int32_t aa = m_target->antialiasFactor;
    if (!m_target->matrix.isNonAxisAligned()) {
        const int32_t left = std::min(outer[0].x, outer[2].x);
        const int32_t right = std::max(outer[0].x, outer[2].x);
        const int32_t top = std::min(outer[0].y, outer[2].y);
        const int32_t bottom = std::max(outer[0].y, outer[2].y);
        const SPOINT box[4] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
        std::copy(box, box + 4, outer);
        const int32_t insetX = std::min(aa, (right - left) / 2);
        const int32_t insetY = std::min(aa, (bottom - top) / 2);
        const SPOINT in[4] = {{left + insetX, top + insetY},
                              {right - insetX, top + insetY},
                              {right - insetX, bottom - insetY},
                              {left + insetX, bottom - insetY}};
        std::copy(in, in + 4, inner);
    } else {
        // Turned fields: a pixel's worth of twips inside.
        mapRect(m_target->matrix, x1 + kPixel, y1 + kPixel, x2 - kPixel, y2 - kPixel, inner);
    }
    appendPolygonEdges(outer, 4, colour, &boxes.edges, boxes.player());
    appendPolygonEdges(inner, 4, colour, &boxes.edges, boxes.player());
}

void EDevice::drawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t color) {
    fillPixelBand(x1, y1, x2, y2, 0, 1, color);
}

void EDevice::drawCaret(int32_t x, int32_t top, int32_t bottom, uint32_t color) {
    fillPixelBand(x, top, x, bottom, 1, 0, color);
}

void EDevice::fillPixelBand(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t stepX, int32_t stepY,
                            uint32_t color) {
    if (m_mode == kIdle || m_target == nullptr)
        return;
    NodeEdges& glyphs = *m_target->glyphs;
    // Device fonts lay out in device pixels.
    MATRIX matrix = m_target->matrix;
    if (m_mode == kDeviceFonts) {
        MATRIX toField = m_owner->deviceMatrix();
        MATRIX drawing = m_target->matrix;
        MATRIX::concat(toField, drawing, matrix);
    }
    SPOINT from;
    SPOINT to;
    matrix.transformPoint({x1, y1}, from);
    matrix.transformPoint({x2, y2}, to);
    const int32_t dx = stepX * m_target->antialiasFactor;
    const int32_t dy = stepY * m_target->antialiasFactor;
    const SPOINT corners[4] = {from, to, {to.x + dx, to.y + dy}, {from.x + dx, from.y + dy}};
    appendPolygonEdges(corners, 4, findColorRecord(color, glyphs), &glyphs.edges, glyphs.player());
}
