#include "tools/swfgen/SwfFontWriter.h"

#include <string>

#include "tools/swfgen/SwfBuffer.h"
#include "tools/swfgen/SwfShapeWriter.h"

namespace SwfGen {

namespace {

constexpr uint8_t kFontWideOffsets = 0x08;
constexpr uint8_t kFontWideCodes = 0x04;
constexpr uint8_t kFontHasLayout = 0x80;

void checkRange(int64_t value, int64_t low, int64_t high, const char* what) {
    if (value < low || value > high)
        throw SwfWriteError(std::string(what) + " " + std::to_string(value) + " does not fit its field");
}

// A glyph is a SHAPE with one fill bit and no line bits: every contour
// starts with a move, the first also selects fill 1.
SwfBuffer glyphShape(const FontGlyph& glyph) {
    SwfBuffer shape;
    ShapeRecordWriter records(shape, 1, 0);
    bool first = true;
    for (const GlyphContour& contour : glyph.contours) {
        ShapeRecordWriter::StyleChange change{.moveTo = SPOINT{contour.startX, contour.startY}};
        if (first)
            change.fill0 = 1;
        records.styleChange(change);
        first = false;
        int32_t x = contour.startX;
        int32_t y = contour.startY;
        for (const GlyphSegment& segment : contour.segments) {
            if (segment.curve)
                records.curve(segment.controlX - x, segment.controlY - y, segment.x - segment.controlX,
                              segment.y - segment.controlY);
            else if (segment.x != x || segment.y != y)
                records.line(segment.x - x, segment.y - y);
            x = segment.x;
            y = segment.y;
        }
    }
    records.end();
    return shape;
}

// DefineFont: the id, one offset per glyph and the outlines.
void writeGlyphsOnly(SwfBuffer& out, const FontDefinition& font, const std::vector<SwfBuffer>& shapes) {
    SwfBuffer body;
    body.ui16(font.id);
    size_t offset = shapes.size() * 2;
    for (const SwfBuffer& shape : shapes) {
        checkRange(int64_t(offset), 0, 0xFFFF, "a glyph offset");
        body.ui16(uint32_t(offset));
        offset += shape.size();
    }
    for (const SwfBuffer& shape : shapes)
        body.append(shape);
    writeTag(out, uint32_t(FontTag::DefineFont), body);
}

}  // namespace

void writeDefineFontInfo(SwfBuffer& out, const FontInfoDefinition& info, FontInfoTag tag) {
    if (info.name.size() > 255)
        throw SwfWriteError("a font name holds at most 255 bytes");
    constexpr uint8_t kInfoWideCodes = 0x01;
    bool wide = tag == FontInfoTag::DefineFontInfo2;
    for (uint16_t code : info.codes)
        wide = wide || code > 255;
    SwfBuffer body;
    body.ui16(info.fontId);
    body.ui8(uint32_t(info.name.size()));
    body.append(reinterpret_cast<const uint8_t*>(info.name.data()), info.name.size());
    body.ui8((info.flags & ~kInfoWideCodes & 0x3F) | (wide ? kInfoWideCodes : 0));
    if (tag == FontInfoTag::DefineFontInfo2)
        body.ui8(info.language);
    for (uint16_t code : info.codes)
        wide ? body.ui16(code) : body.ui8(code);
    writeTag(out, uint32_t(tag), body);
}

void writeDefineFont4(SwfBuffer& out, const FontProgramDefinition& font) {
    if (font.name.find('\0') != std::string::npos)
        throw SwfWriteError("a DefineFont4 name ends at its first NUL");
    constexpr uint8_t kHasFontData = 0x04, kItalic = 0x02, kBold = 0x01;
    SwfBuffer body;
    body.ui16(font.id);
    body.ui8((font.program.empty() ? 0 : kHasFontData) | (font.italic ? kItalic : 0) | (font.bold ? kBold : 0));
    body.append(reinterpret_cast<const uint8_t*>(font.name.data()), font.name.size());
    body.ui8(0);
    body.append(font.program);
    writeTag(out, 91, body);
}

void writeDefineFont(SwfBuffer& out, const FontDefinition& font, FontTag tag) {
    if (font.name.size() > 255)
        throw SwfWriteError("a font name holds at most 255 bytes");
    checkRange(int64_t(font.glyphs.size()), 0, 0xFFFF, "the glyph count");
    bool wideCodes = tag == FontTag::DefineFont3;
    for (size_t i = 0; i < font.glyphs.size(); i++) {
        if (i > 0 && font.glyphs[i].code <= font.glyphs[i - 1].code)
            throw SwfWriteError("glyph codes must ascend without repeats");
        wideCodes = wideCodes || font.glyphs[i].code > 255;
    }

    std::vector<SwfBuffer> shapes;
    size_t shapeBytes = 0;
    for (const FontGlyph& glyph : font.glyphs) {
        shapes.push_back(glyphShape(glyph));
        shapeBytes += shapes.back().size();
    }
    if (tag == FontTag::DefineFont) {
        writeGlyphsOnly(out, font, shapes);
        return;
    }
    // The offset table holds one entry per glyph and the code table's offset.
    const size_t entries = font.glyphs.size() + 1;
    const bool wideOffsets = entries * 2 + shapeBytes > 0xFFFF;
    const size_t entrySize = wideOffsets ? 4 : 2;

    SwfBuffer body;
    body.ui16(font.id);
    uint8_t flags = font.flags & ~(kFontWideOffsets | kFontWideCodes | kFontHasLayout);
    flags |=
        (wideOffsets ? kFontWideOffsets : 0) | (wideCodes ? kFontWideCodes : 0) | (font.hasLayout ? kFontHasLayout : 0);
    body.ui8(flags);
    body.ui8(font.language);
    body.ui8(uint32_t(font.name.size()));
    body.append(reinterpret_cast<const uint8_t*>(font.name.data()), font.name.size());
    body.ui16(uint32_t(font.glyphs.size()));
    size_t offset = entries * entrySize;
    for (size_t i = 0; i <= shapes.size(); i++) {
        wideOffsets ? body.ui32(uint32_t(offset)) : body.ui16(uint32_t(offset));
        if (i < shapes.size())
            offset += shapes[i].size();
    }
    for (const SwfBuffer& shape : shapes)
        body.append(shape);
    for (const FontGlyph& glyph : font.glyphs)
        wideCodes ? body.ui16(glyph.code) : body.ui8(glyph.code);

    if (font.hasLayout) {
        checkRange(font.ascent, 0, 0xFFFF, "the ascent");
        checkRange(font.descent, 0, 0xFFFF, "the descent");
        checkRange(font.leading, INT16_MIN, INT16_MAX, "the leading");
        body.ui16(uint32_t(font.ascent));
        body.ui16(uint32_t(font.descent));
        body.si16(font.leading);
        for (const FontGlyph& glyph : font.glyphs) {
            checkRange(glyph.advance, INT16_MIN, INT16_MAX, "an advance");
            body.si16(glyph.advance);
        }
        for (const FontGlyph& glyph : font.glyphs)
            body.rect(glyph.bounds);
        checkRange(int64_t(font.kerning.size()), 0, 0xFFFF, "the kerning count");
        body.ui16(uint32_t(font.kerning.size()));
        for (const FontKerningPair& pair : font.kerning) {
            if (!wideCodes && (pair.first > 255 || pair.second > 255))
                throw SwfWriteError("a kerning pair of narrow codes names a code past 255");
            checkRange(pair.adjustment, INT16_MIN, INT16_MAX, "a kerning adjustment");
            wideCodes ? body.ui16(pair.first) : body.ui8(pair.first);
            wideCodes ? body.ui16(pair.second) : body.ui8(pair.second);
            body.si16(pair.adjustment);
        }
    }
    writeTag(out, uint32_t(tag), body);
}

}  // namespace SwfGen
