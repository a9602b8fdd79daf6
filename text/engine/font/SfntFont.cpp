#include "text/engine/font/SfntFont.h"

#include <initializer_list>

#include "text/engine/font/BaseTable.h"
#include "text/engine/layout/FixedPoint.h"

namespace {

enum SfntFontSite : uint32_t { kFontSource = 1, kFontAlloc, kFontNoHead, kFontNoEncoding, kFontBaselineIndex };

const uint32_t kKeptTags[kKeptTableCount] = {
    sfntTag("cmap"), sfntTag("hmtx"), sfntTag("vmtx"), sfntTag("GSUB"), sfntTag("GPOS"), sfntTag("GDEF"),
    sfntTag("VORG"), sfntTag("kern"), sfntTag("name"), sfntTag("CFF "), sfntTag("loca"), sfntTag("glyf"),
    sfntTag("hdmx"), sfntTag("cvt "), sfntTag("prep"), sfntTag("fpgm"), sfntTag("maxp"),
};

// The character map encodings in the order a font's is chosen.
const uint16_t kEncodingPreference[][2] = {{3, 10}, {0, 4}, {3, 1}, {0, 3}, {0, 2}, {0, 1}, {0, 0}, {3, 0}};

// Defaults in 2048ths of the em, scaled to the font's units.
int32_t emDefault(const SfntFont* font, int32_t value2048) {
    return fixMul11(int32_t(font->head.unitsPerEm), value2048);
}

TableStream* openTable(SfntFont* font, FontError* err, uint32_t tag) {
    return font->source->openTable(font->allocator, err, font->source, font->fontIndex, tag);
}

void keep(SfntFont* font, FontError* err, FontKeptTable which) {
    font->tables[which] = openTable(font, err, kKeptTags[which]);
}

void readMetricsPair(SfntFont* font, FontError* err, uint32_t headerTag, FontKeptTable table, MetricsTable** out) {
    TableStream* header = openTable(font, err, headerTag);
    if (!header)
        return;
    uint32_t count = readMetricsCount(err, header);
    destroyTableStream(header);
    if (*err)
        return;
    keep(font, err, table);
    if (font->tables[table])
        *out = createMetricsTable(font->allocator, err, font->tables[table], count);
}

void readLineMetrics(SfntFont* font, FontError* err) {
    TableStream* hhea = openTable(font, err, sfntTag("hhea"));
    int32_t hheaAscender = emDefault(font, 1481), hheaDescender = emDefault(font, -558),
            hheaLineGap = emDefault(font, 410);
    if (hhea) {
        readHheaLineMetrics(err, hhea, &hheaAscender, &hheaDescender, &hheaLineGap);
        font->hheaDescender = hheaDescender;
    } else {
        font->hheaDescender = emDefault(font, -558);
    }
    font->ascender = hheaAscender;
    font->descender = hheaDescender;
    font->lineGap = hheaLineGap;

    TableStream* os2 = openTable(font, err, sfntTag("OS/2"));
    if (os2) {
        Os2Values values;
        readOs2Table(err, os2, &values);
        if (values.typoAscender > values.typoDescender) {
            font->ascender = values.typoAscender;
            font->descender = values.typoDescender;
            font->lineGap = values.typoLineGap;
            // Some fonts store the typographic descender positive; an hhea
            // that says below the baseline settles the sign.
            if (font->descender > 0 && hhea && hheaDescender <= -1)
                font->descender = -font->descender;
        }
        font->highContrast = values.panoseContrast >= 5 && values.panoseContrast <= 9;
        font->subscript[0] = values.subscriptXSize;
        font->subscript[1] = values.subscriptYSize;
        font->subscript[2] = values.subscriptXOffset;
        font->subscript[3] = values.subscriptYOffset;
        font->superscript[0] = values.superscriptXSize;
        font->superscript[1] = values.superscriptYSize;
        font->superscript[2] = values.superscriptXOffset;
        font->superscript[3] = values.superscriptYOffset;
        font->strikeoutPosition = values.strikeoutPosition;
        font->strikeoutSize = values.strikeoutSize;
        font->xHeight = values.xHeight;
        font->capHeight = values.capHeight;
        font->weightClass = int32_t(values.weightClass);
    } else {
        const int32_t subscript[4] = {1229, 1331, 0, 154}, superscript[4] = {1229, 1331, 0, 717};
        for (int i = 0; i < 4; ++i) {
            font->subscript[i] = emDefault(font, subscript[i]);
            font->superscript[i] = emDefault(font, superscript[i]);
        }
        font->strikeoutPosition = emDefault(font, 537);
        font->strikeoutSize = emDefault(font, 102);
        font->weightClass = -1;
    }
    if (font->xHeight <= 0)
        font->xHeight = emDefault(font, 897);
    if (font->capHeight <= 0)
        font->capHeight = emDefault(font, 1333);

    TableStream* post = openTable(font, err, sfntTag("post"));
    if (post) {
        readPostUnderline(err, post, &font->underlinePosition, &font->underlineThickness);
    } else {
        font->underlinePosition = emDefault(font, -153);
        font->underlineThickness = emDefault(font, 102);
    }
    destroyTableStream(hhea);
    destroyTableStream(os2);
    destroyTableStream(post);
}

bool buildCmapSubtables(SfntFont* font, FontError* err) {
    font->cmapSubtable = createCmapSubtable(font->cmapTable, err, font->cmapIndex);
    if (!font->cmapSubtable)
        return false;
    if (font->variationIndex >= 0)
        font->variations = createVariationSubtable(font->cmapTable, err, font->variationIndex);
    return !*err;
}

void chooseCharacterMap(SfntFont* font, FontError* err) {
    keep(font, err, kKeptCmap);
    font->cmapIndex = font->variationIndex = -1;
    if (!font->tables[kKeptCmap] || *err) {
        setStatus(err, kFontKindMalformed, kFontModuleFont, kFontNoEncoding);
        return;
    }
    font->cmapTable = createCmapTable(font->allocator, err, font->tables[kKeptCmap]);
    if (!font->cmapTable)
        return;
    for (const auto& preferred : kEncodingPreference) {
        CmapEncoding encoding;
        findCmapEncoding(&encoding, font->cmapTable, err, preferred[0], preferred[1]);
        if (encoding.index >= 0) {
            font->cmapIndex = encoding.index;
            font->symbolCmap = preferred[0] == 3 && preferred[1] == 0;
            break;
        }
    }
    if (font->cmapIndex < 0) {
        setStatus(err, kFontKindMalformed, kFontModuleFont, kFontNoEncoding);
        destroyCmapTable(font->cmapTable);
        font->cmapTable = nullptr;
        return;
    }
    CmapEncoding variations;
    findCmapEncoding(&variations, font->cmapTable, err, 0, 5);
    font->variationIndex = variations.index;
    if (!buildCmapSubtables(font, err))
        return;
    for (uint32_t c = 32; c < 128; ++c)
        font->asciiGlyphs[c - 32] = uint16_t(cmapLookup(font->cmapSubtable, err, c));
}

void readBaselines(SfntFont* font, FontError* err) {
    TableStream* base = openTable(font, err, sfntTag("BASE"));
    constexpr uint32_t kScript = sfntTag("DFLT");
    for (int axis = 0; axis < 2; ++axis) {
        bool vertical = axis == 1;
        auto lookup = [&](uint32_t tag, int32_t* value) {
            return base && baseCoordinate(font->allocator, err, base, kScript, tag, vertical, value);
        };
        int32_t* line = font->baselines[axis];
        int32_t roman, ideo, top;
        if (!lookup(sfntTag("romn"), &roman))
            roman = vertical ? -font->descender : 0;
        line[kBaselineRoman] = roman;
        line[kBaselineAscent] = roman + font->ascender;
        line[kBaselineDescent] = roman + font->descender;
        bool hasIdeo = lookup(sfntTag("ideo"), &ideo);
        if (lookup(sfntTag("idtp"), &top))
            line[kBaselineIdeographicTop] = top;
        else if (hasIdeo)
            line[kBaselineIdeographicTop] = ideo + int32_t(font->head.unitsPerEm);
        else
            line[kBaselineIdeographicTop] = line[kBaselineAscent];
        line[kBaselineIdeographicBottom] = hasIdeo ? ideo : line[kBaselineDescent];
        line[kBaselineIdeographicCentre] =
            (line[kBaselineIdeographicTop] + line[kBaselineIdeographicBottom]) / 2;
    }
    destroyTableStream(base);
}

void dropCmapSubtables(SfntFont* font) {
    if (!font->cmapTable)
        return;
    destroyVariationSubtable(font->cmapTable, font->variations);
    destroyCmapSubtable(font->cmapTable, font->cmapSubtable);
    font->variations = nullptr;
    font->cmapSubtable = nullptr;
}

// The chosen subtable, rebuilt after a purge dropped it.
CmapSubtable* chosenSubtable(FontError* err, SfntFont* font) {
    if (!font->cmapSubtable && font->cmapTable && font->cmapIndex >= 0 && !*err)
        buildCmapSubtables(font, err);
    return font->cmapSubtable;
}

}  // namespace

SfntFont* openSfntFont(FontAllocator* allocator, FontError* err, FontSource* source, int32_t fontIndex,
                       const FontStyleRequest* request) {
    if (*err)
        return nullptr;
    if (!source || !source->openTable) {
        setStatus(err, kFontKindBadArgument, kFontModuleFont, kFontSource);
        return nullptr;
    }
    SfntFont* font = fontAllocZeroed<SfntFont>(allocator, err, kFontModuleFont, kFontAlloc);
    if (!font)
        return nullptr;
    font->allocator = allocator;
    font->source = source;
    font->fontIndex = fontIndex;
    font->cmapIndex = font->variationIndex = -1;

    TableStream* head = openTable(font, err, sfntTag("head"));
    if (!head) {
        setStatus(err, kFontKindMalformed, kFontModuleFont, kFontNoHead);
        closeSfntFont(font);
        return nullptr;
    }
    readHeadTable(err, head, &font->head);
    destroyTableStream(head);
    if (request) {
        font->syntheticBold = request->bold && !(font->head.macStyle & 1);
        font->syntheticItalic = request->italic && !(font->head.macStyle & 2);
    }
    if (!*err) {
        readMetricsPair(font, err, sfntTag("hhea"), kKeptHmtx, &font->horizontalMetrics);
        readMetricsPair(font, err, sfntTag("vhea"), kKeptVmtx, &font->verticalMetrics);
        readLineMetrics(font, err);
        chooseCharacterMap(font, err);
    }
    if (!*err) {
        keep(font, err, kKeptKern);
        TableStream*& kern = font->tables[kKeptKern];
        if (kern && kern->length(kern) != 0)
            font->kernPairs = createKernPairs(allocator, err, kern);
        if (kern && !font->kernPairs) {
            destroyTableStream(kern);
            kern = nullptr;
        }
        keep(font, err, kKeptGdef);
        readBaselines(font, err);
        keep(font, err, kKeptLoca);
        keep(font, err, kKeptGlyf);
        if (font->tables[kKeptLoca] && font->tables[kKeptGlyf]) {
            for (FontKeptTable which : {kKeptCvt, kKeptPrep, kKeptFpgm, kKeptMaxp})
                keep(font, err, which);
            font->glyphBoxes = createGlyphBoxes(allocator, err, font->tables[kKeptLoca], font->tables[kKeptGlyf]);
        } else {
            destroyTableStream(font->tables[kKeptLoca]);
            destroyTableStream(font->tables[kKeptGlyf]);
            font->tables[kKeptLoca] = font->tables[kKeptGlyf] = nullptr;
            keep(font, err, kKeptCff);
        }
        for (FontKeptTable which : {kKeptGsub, kKeptGpos, kKeptVorg, kKeptName, kKeptHdmx})
            keep(font, err, which);
        font->fontToolCheck = -1;
    }
    if (*err) {
        closeSfntFont(font);
        return nullptr;
    }
    return font;
}

void closeSfntFont(SfntFont* font) {
    if (!font)
        return;
    if (font->userData && font->userDataDestructor)
        font->userDataDestructor(font->userData);
    destroyMetricsTable(font->horizontalMetrics);
    destroyMetricsTable(font->verticalMetrics);
    destroyKernPairs(font->kernPairs);
    destroyGlyphBoxes(font->glyphBoxes);
    dropCmapSubtables(font);
    destroyCmapTable(font->cmapTable);
    for (TableStream* stream : font->tables)
        destroyTableStream(stream);
    font->allocator->free(font->allocator, font);
}

void setFontUserData(SfntFont* font, void* data, void (*destructor)(void*)) {
    if (font->userData && font->userDataDestructor)
        font->userDataDestructor(font->userData);
    font->userData = data;
    font->userDataDestructor = destructor;
}

void* getFontUserData(SfntFont* font) { return font->userData; }

void purgeFontTables(SfntFont* font) {
    // The subtables lock ranges of the cmap bytes about to be released.
    dropCmapSubtables(font);
    for (TableStream* stream : font->tables)
        if (stream && stream->reset)
            stream->reset(stream);
    font->source->releaseTables(font->source);
    font->purges++;
}

bool fontIsCFF(const SfntFont* font) { return font->tables[kKeptCff] != nullptr; }
int32_t fontSourceKind(const SfntFont* font) { return font->source->kind; }
bool fontHasSymbolCmap(const SfntFont* font) { return font->symbolCmap; }

uint32_t fontGlyphForChar(FontError* err, SfntFont* font, uint32_t character) {
    if (character >= 32 && character <= 127)
        return font->asciiGlyphs[character - 32];
    CmapSubtable* sub = chosenSubtable(err, font);
    return sub ? cmapLookup(sub, err, character) : 0;
}

uint32_t fontSymbolRemap(FontError* err, SfntFont* font, uint32_t character) {
    CmapSubtable* sub = chosenSubtable(err, font);
    if (!sub || character > 255 || cmapLookup(sub, err, character) != 0)
        return character;
    for (uint32_t page : {0xF000u, 0xF100u, 0xF200u})
        if (cmapLookup(sub, err, page | character) != 0)
            return page | character;
    return character;
}

uint32_t fontVariantGlyph(FontError* err, SfntFont* font, uint32_t character, uint32_t selector) {
    CmapSubtable* sub = chosenSubtable(err, font);
    if (!font->variations)
        return 0;
    return variationGlyph(font->variations, err, sub, character, selector);
}

uint32_t fontUnitsPerEm(const SfntFont* font) { return font ? font->head.unitsPerEm : 0; }

uint32_t fontAdvanceX(FontError* err, SfntFont* font, uint32_t glyph) {
    return font->horizontalMetrics ? metricAdvance(err, font->horizontalMetrics, glyph) : 0;
}
int32_t fontLeftSideBearing(FontError* err, SfntFont* font, uint32_t glyph) {
    return font->horizontalMetrics ? metricBearing(err, font->horizontalMetrics, glyph) : 0;
}
uint32_t fontAdvanceY(FontError* err, SfntFont* font, uint32_t glyph) {
    return font->verticalMetrics ? metricAdvance(err, font->verticalMetrics, glyph) : font->head.unitsPerEm;
}
int32_t fontTopSideBearing(FontError* err, SfntFont* font, uint32_t glyph) {
    return font->verticalMetrics ? metricBearing(err, font->verticalMetrics, glyph) : 0;
}

int32_t fontVerticalOriginY(FontError* err, SfntFont* font, uint32_t glyph) {
    if (font->tables[kKeptVorg])
        return vorgOriginY(font->tables[kKeptVorg], err, glyph);
    if (font->glyphBoxes && font->verticalMetrics) {
        int32_t xMin, yMin, xMax, yMax;
        glyphBoundingBox(err, font->glyphBoxes, font->head.indexToLocFormat, glyph, &xMin, &yMin, &xMax, &yMax);
        return yMax + fontTopSideBearing(err, font, glyph);
    }
    return font->baselines[0][kBaselineIdeographicTop];
}

int32_t fontBaseline(FontError* err, const SfntFont* font, int32_t index, bool vertical) {
    if (index < 0 || index > 5) {
        setStatus(err, kFontKindBadArgument, kFontModuleFont, kFontBaselineIndex);
        return 0;
    }
    return font->baselines[vertical ? 1 : 0][index];
}

int32_t fontPixelAdvance(FontError* err, SfntFont* font, uint32_t glyph, uint32_t ppem) {
    if (font->tables[kKeptHdmx]) {
        int32_t width = hdmxWidth(font->tables[kKeptHdmx], glyph, ppem);
        if (width >= 0)
            return width;
    }
    int64_t units = font->head.unitsPerEm;
    return int32_t((int64_t(fontAdvanceX(err, font, glyph)) * ppem + units / 2) / units);
}

void fontBBox(const SfntFont* font, int32_t* xMin, int32_t* yMin, int32_t* xMax, int32_t* yMax) {
    *xMin = font->head.xMin;
    *yMin = font->head.yMin;
    *xMax = font->head.xMax;
    *yMax = font->head.yMax;
}
void fontSubscript(const SfntFont* font, int32_t* xSize, int32_t* ySize, int32_t* xOffset, int32_t* yOffset) {
    *xSize = font->subscript[0];
    *ySize = font->subscript[1];
    *xOffset = font->subscript[2];
    *yOffset = font->subscript[3];
}
void fontSuperscript(const SfntFont* font, int32_t* xSize, int32_t* ySize, int32_t* xOffset, int32_t* yOffset) {
    *xSize = font->superscript[0];
    *ySize = font->superscript[1];
    *xOffset = font->superscript[2];
    *yOffset = font->superscript[3];
}
void fontUnderline(const SfntFont* font, int32_t* position, int32_t* thickness) {
    *position = font->underlinePosition;
    *thickness = font->underlineThickness;
}
void fontStrikeout(const SfntFont* font, int32_t* position, int32_t* size) {
    *position = font->strikeoutPosition;
    *size = font->strikeoutSize;
}
void fontLineMetrics(const SfntFont* font, int32_t* ascender, int32_t* descender, int32_t* lineGap) {
    *ascender = font->ascender;
    *descender = font->descender;
    *lineGap = font->lineGap;
}
void fontIdeographicEmBox(const SfntFont* font, int32_t* verticalBottom, int32_t* horizontalBottom,
                          int32_t* verticalTop, int32_t* horizontalTop) {
    *verticalBottom = font->baselines[1][kBaselineIdeographicBottom];
    *horizontalBottom = font->baselines[0][kBaselineIdeographicBottom];
    *verticalTop = font->baselines[1][kBaselineIdeographicTop];
    *horizontalTop = font->baselines[0][kBaselineIdeographicTop];
}

bool fontHasGSUB(const SfntFont* font) { return font->tables[kKeptGsub] != nullptr; }
bool fontHasGPOS(const SfntFont* font) { return font->tables[kKeptGpos] != nullptr; }
bool fontHasKern(const SfntFont* font) { return font->kernPairs != nullptr; }
bool fontHasVerticalMetrics(const SfntFont* font) { return font->verticalMetrics != nullptr; }

void fontKernPair(FontError* err, SfntFont* font, uint32_t left, uint32_t right, int32_t* x, int32_t* y) {
    *x = *y = 0;
    if (font->kernPairs)
        kernPairValue(font->kernPairs, err, left, right, x, y);
}

uint32_t fontIndexToLocFormat(const SfntFont* font) { return font->head.indexToLocFormat; }
bool fontIntegerPpem(const SfntFont* font) { return (font->head.flags & 8) != 0; }
int32_t fontHheaDescender(const SfntFont* font) { return font->hheaDescender; }
int32_t fontWeightClass(const SfntFont* font) { return font->weightClass; }
bool fontSyntheticBold(const SfntFont* font) { return font->syntheticBold; }
bool fontSyntheticItalic(const SfntFont* font) { return font->syntheticItalic; }
int32_t fontSyntheticBoldAdvance(const SfntFont* font) {
    return font->syntheticBold ? int32_t(font->head.unitsPerEm) * 3 / 100 : 0;
}
int32_t fontSyntheticBoldStrength(const SfntFont* font) {
    if (!font->syntheticBold)
        return 0;
    return int32_t(font->head.unitsPerEm) * (font->highContrast ? 1 : 2) / 100;
}
TableStream* fontTable(const SfntFont* font, FontKeptTable which) { return font->tables[which]; }
