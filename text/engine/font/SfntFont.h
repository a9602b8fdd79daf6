// SfntFont: one opened font of a FontSource with the tables it keeps, the
// metrics derived once at opening, the chosen character map and both axes'
// baselines. Opened once, read many times; it holds no per-size state and no
// lock (one thread at a time). Values are in design units.
#pragma once

#include <cstdint>

#include "text/engine/font/CharacterMap.h"
#include "text/engine/font/FontSource.h"
#include "text/engine/font/KernPairs.h"
#include "text/engine/font/MetricTables.h"

struct FontStyleRequest {
    bool bold;
    bool italic;
};

enum FontBaselineIndex : int32_t {
    kBaselineIdeographicTop = 0,
    kBaselineIdeographicCentre = 1,
    kBaselineIdeographicBottom = 2,
    kBaselineRoman = 3,
    kBaselineAscent = 4,
    kBaselineDescent = 5,
};

// The tables a font keeps open for its life (each may be absent).
enum FontKeptTable : int32_t {
    kKeptCmap,
    kKeptHmtx,
    kKeptVmtx,
    kKeptGsub,
    kKeptGpos,
    kKeptGdef,
    kKeptVorg,
    kKeptKern,
    kKeptName,
    kKeptCff,
    kKeptLoca,
    kKeptGlyf,
    kKeptHdmx,
    kKeptCvt,
    kKeptPrep,
    kKeptFpgm,
    kKeptMaxp,
    kKeptTableCount,
};

struct SfntFont {
    FontAllocator* allocator;
    FontSource* source;  // not owned: destroyed after the font
    int32_t fontIndex;
    bool syntheticBold, syntheticItalic;
    void* userData;
    void (*userDataDestructor)(void* data);

    CmapTable* cmapTable;
    CmapSubtable* cmapSubtable;  // null after a purge until the next lookup
    VariationSubtable* variations;
    int32_t cmapIndex;       // the chosen record, -1 without one
    int32_t variationIndex;  // the (0,5) record, -1 without one
    uint16_t asciiGlyphs[96];
    bool symbolCmap;

    MetricsTable* horizontalMetrics;
    MetricsTable* verticalMetrics;
    KernPairs* kernPairs;
    GlyphBoxes* glyphBoxes;
    TableStream* tables[kKeptTableCount];

    HeadValues head;
    int32_t ascender, descender, lineGap;
    int32_t subscript[4], superscript[4];
    int32_t underlinePosition, underlineThickness;
    int32_t strikeoutPosition, strikeoutSize;
    int32_t xHeight, capHeight;
    bool highContrast;
    int32_t hheaDescender;
    int32_t weightClass;
    int32_t fontToolCheck;  // -1 until computed
    int32_t baselines[2][6];  // horizontal, vertical
    uint32_t purges;  // purgeFontTables calls: bytes held across calls are stale once it moves
};

SfntFont* openSfntFont(FontAllocator* allocator, FontError* err, FontSource* source, int32_t fontIndex,
                       const FontStyleRequest* request);
void closeSfntFont(SfntFont* font);
void setFontUserData(SfntFont* font, void* data, void (*destructor)(void*));
void* getFontUserData(SfntFont* font);
// Drops every kept table's bytes and the source's cached tables; the
// character map is rebuilt on its next use, so nothing points into the
// released bytes. `purges` counts the calls, for holders of table bytes
// (the TrueType glyph source) to fetch them again.
void purgeFontTables(SfntFont* font);

bool fontIsCFF(const SfntFont* font);
int32_t fontSourceKind(const SfntFont* font);
bool fontHasSymbolCmap(const SfntFont* font);
uint32_t fontGlyphForChar(FontError* err, SfntFont* font, uint32_t character);
uint32_t fontSymbolRemap(FontError* err, SfntFont* font, uint32_t character);
uint32_t fontVariantGlyph(FontError* err, SfntFont* font, uint32_t character, uint32_t selector);
uint32_t fontUnitsPerEm(const SfntFont* font);
uint32_t fontAdvanceX(FontError* err, SfntFont* font, uint32_t glyph);
int32_t fontLeftSideBearing(FontError* err, SfntFont* font, uint32_t glyph);
uint32_t fontAdvanceY(FontError* err, SfntFont* font, uint32_t glyph);
int32_t fontTopSideBearing(FontError* err, SfntFont* font, uint32_t glyph);
int32_t fontVerticalOriginY(FontError* err, SfntFont* font, uint32_t glyph);
int32_t fontBaseline(FontError* err, const SfntFont* font, int32_t index, bool vertical);
int32_t fontPixelAdvance(FontError* err, SfntFont* font, uint32_t glyph, uint32_t ppem);
void fontBBox(const SfntFont* font, int32_t* xMin, int32_t* yMin, int32_t* xMax, int32_t* yMax);
void fontSubscript(const SfntFont* font, int32_t* xSize, int32_t* ySize, int32_t* xOffset, int32_t* yOffset);
void fontSuperscript(const SfntFont* font, int32_t* xSize, int32_t* ySize, int32_t* xOffset, int32_t* yOffset);
void fontUnderline(const SfntFont* font, int32_t* position, int32_t* thickness);
void fontStrikeout(const SfntFont* font, int32_t* position, int32_t* size);
void fontLineMetrics(const SfntFont* font, int32_t* ascender, int32_t* descender, int32_t* lineGap);
void fontIdeographicEmBox(const SfntFont* font, int32_t* verticalBottom, int32_t* horizontalBottom,
                          int32_t* verticalTop, int32_t* horizontalTop);
bool fontHasGSUB(const SfntFont* font);
bool fontHasGPOS(const SfntFont* font);
bool fontHasKern(const SfntFont* font);
bool fontHasVerticalMetrics(const SfntFont* font);
void fontKernPair(FontError* err, SfntFont* font, uint32_t left, uint32_t right, int32_t* x, int32_t* y);
uint32_t fontIndexToLocFormat(const SfntFont* font);
bool fontIntegerPpem(const SfntFont* font);
int32_t fontHheaDescender(const SfntFont* font);
int32_t fontWeightClass(const SfntFont* font);
bool fontSyntheticBold(const SfntFont* font);
bool fontSyntheticItalic(const SfntFont* font);
int32_t fontSyntheticBoldAdvance(const SfntFont* font);
int32_t fontSyntheticBoldStrength(const SfntFont* font);
// The kept outline tables (null when absent); they live as long as the font.
TableStream* fontTable(const SfntFont* font, FontKeptTable which);
