// libFuzzer target: sfnt bytes from outside (a font or a "ttcf" collection,
// as embedded DefineFont4 data or a device font brings them) opened by the
// font engine, then every accessor: metrics of glyphs, character map lookups
// of characters and variation selectors drawn from the input, kerning, BASE
// baselines, hdmx widths, the font-wide metrics, family names and the
// font-tool check, then a purge and the lookups again. The first byte
// chooses the font of a collection.
#include <cstddef>
#include <cstdint>

#include "text/engine/font/BaseTable.h"
#include "text/engine/font/NameTable.h"
#include "text/engine/font/SfntFont.h"

namespace {

int countNames(FamilyNameSink*, const uint16_t*, size_t, int, int) { return 1; }

uint32_t inputWord(const uint8_t* data, size_t size, size_t at) {
    uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i)
        value = (value << 8) | (size ? data[(at + i) % size] : 0);
    return value;
}

void exerciseSfntFont(FontError* err, SfntFont* font, const uint8_t* data, size_t size) {
    uint32_t glyphs[16];
    for (size_t i = 0; i < 16; ++i) {
        uint32_t character = i < 4 ? 0x20 + uint32_t(i) * 30 : inputWord(data, size, i * 4) % 0x110000;
        glyphs[i] = fontGlyphForChar(err, font, character);
        fontSymbolRemap(err, font, character & 0xFF);
        // Selectors from both variation blocks and any code point, drawn
        // from the input.
        uint32_t pick = inputWord(data, size, i * 4 + 2);
        fontVariantGlyph(err, font, character, 0xFE00 + pick % 16);
        fontVariantGlyph(err, font, character, 0xE0100 + (pick >> 4) % 240);
        fontVariantGlyph(err, font, character, (pick >> 12) % 0x110000);
    }
    for (size_t i = 0; i < 16; ++i) {
        uint32_t glyph = i < 8 ? glyphs[i] : inputWord(data, size, i * 3) & 0xFFFF;
        fontAdvanceX(err, font, glyph);
        fontLeftSideBearing(err, font, glyph);
        fontAdvanceY(err, font, glyph);
        fontTopSideBearing(err, font, glyph);
        fontVerticalOriginY(err, font, glyph);
        fontPixelAdvance(err, font, glyph, 8 + uint32_t(i));
        int32_t x, y;
        fontKernPair(err, font, glyph, glyphs[(i + 1) % 16], &x, &y);
        if (font->glyphBoxes) {
            int32_t box[4];
            glyphBoundingBox(err, font->glyphBoxes, fontIndexToLocFormat(font), glyph, &box[0], &box[1], &box[2],
                             &box[3]);
        }
    }
    for (int32_t index = 0; index < 7; ++index) {
        fontBaseline(err, font, index, false);
        fontBaseline(err, font, index, true);
    }
    // The font-wide values derived at opening.
    int32_t a, b, c, d;
    fontBBox(font, &a, &b, &c, &d);
    fontSubscript(font, &a, &b, &c, &d);
    fontSuperscript(font, &a, &b, &c, &d);
    fontIdeographicEmBox(font, &a, &b, &c, &d);
    fontUnderline(font, &a, &b);
    fontStrikeout(font, &a, &b);
    fontLineMetrics(font, &a, &b, &c);
    fontHheaDescender(font);
    fontWeightClass(font);
    fontSyntheticBoldAdvance(font);
    fontSyntheticBoldStrength(font);
    fontUnitsPerEm(font);
    fontIntegerPpem(font);
    FamilyNameSink sink{countNames};
    fontFamilyNames(err, font, &sink);
    isFontToolBuild(font);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    FontAllocator* allocator = mallocFontAllocator();
    FontError err = 0;
    int32_t fontIndex = data[0] & 3;
    uint32_t fontCount = 0;
    FontSource* source = createMemoryFontSource(allocator, &err, data + 1, size - 1, 0, &fontCount);
    if (!source)
        return 0;
    FontStyleRequest request{(data[0] & 4) != 0, (data[0] & 8) != 0};
    SfntFont* font = openSfntFont(allocator, &err, source, fontIndex, &request);
    if (font) {
        exerciseSfntFont(&err, font, data, size);
        purgeFontTables(font);
        err = 0;
        exerciseSfntFont(&err, font, data, size);
        closeSfntFont(font);
    }
    // BASE as a table of its own, with tags from the input.
    err = 0;
    if (TableStream* base = source->openTable(allocator, &err, source, fontIndex, sfntTag("BASE"))) {
        int32_t value;
        baseCoordinate(allocator, &err, base, inputWord(data, size, 1), inputWord(data, size, 5), data[0] & 16,
                       &value);
        baseCoordinate(allocator, &err, base, sfntTag("DFLT"), sfntTag("ideo"), false, &value);
        destroyTableStream(base);
    }
    destroyFontSource(source);
    return 0;
}
