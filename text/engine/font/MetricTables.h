// Readers of the font-wide and per-glyph metric tables: head, hhea/vhea,
// hmtx/vmtx, OS/2, post, VORG, hdmx and the glyph boxes of loca/glyf. They
// fix which fields are read with which signedness and which versions are
// accepted; every read goes through a TableStream.
#pragma once

#include <cstdint>

#include "text/engine/font/TableStream.h"

struct HeadValues {
    uint32_t flags;
    uint32_t unitsPerEm;
    int32_t xMin, yMin, xMax, yMax;
    uint32_t macStyle;
    uint32_t indexToLocFormat;
};
// Major version 1 only; a unitsPerEm of 0 is malformed too (every metric
// conversion divides by it). Kind 7 and nothing read otherwise.
void readHeadTable(FontError* err, TableStream* head, HeadValues* out);

// numberOfHMetrics (or of vertical metrics); 0 with kind 7 for a version
// other than 1, kind 3 for a null stream.
uint32_t readMetricsCount(FontError* err, TableStream* header);
// Ascender, descender and line gap of hhea/vhea; zeros for another version.
void readHheaLineMetrics(FontError* err, TableStream* header, int32_t* ascender, int32_t* descender,
                         int32_t* lineGap);

struct MetricsTable {
    FontAllocator* allocator;
    TableStream* stream;  // hmtx or vmtx, not owned
    uint32_t numberOfMetrics;
    uint32_t lastAdvance;
};
MetricsTable* createMetricsTable(FontAllocator* allocator, FontError* err, TableStream* stream,
                                 uint32_t numberOfMetrics);
void destroyMetricsTable(MetricsTable* table);
uint32_t metricAdvance(FontError* err, MetricsTable* table, uint32_t glyph);
int32_t metricBearing(FontError* err, MetricsTable* table, uint32_t glyph);

struct Os2Values {
    int32_t typoAscender, typoDescender, typoLineGap;
    int32_t subscriptXSize, subscriptYSize, subscriptXOffset, subscriptYOffset;
    int32_t superscriptXSize, superscriptYSize, superscriptXOffset, superscriptYOffset;
    int32_t strikeoutPosition, strikeoutSize;
    uint32_t panoseContrast;
    uint32_t weightClass;
    int32_t xHeight, capHeight;  // 0 before version 2 or in a short table
};
void readOs2Table(FontError* err, TableStream* os2, Os2Values* out);

void readPostUnderline(FontError* err, TableStream* post, int32_t* position, int32_t* thickness);

// The vertical origin of a glyph from VORG (a wrong version is recorded but
// the lookup still runs).
int32_t vorgOriginY(TableStream* vorg, FontError* err, uint32_t glyph);

// The hdmx width of a glyph at a pixel size, -1 when the table has no record
// for the size or does not cover the glyph (errors stay private).
int32_t hdmxWidth(TableStream* hdmx, uint32_t glyph, uint32_t ppem);

struct GlyphBoxes {
    FontAllocator* allocator;
    TableStream* loca;
    TableStream* glyf;
};
GlyphBoxes* createGlyphBoxes(FontAllocator* allocator, FontError* err, TableStream* loca, TableStream* glyf);
void destroyGlyphBoxes(GlyphBoxes* boxes);
void glyphBoundingBox(FontError* err, GlyphBoxes* boxes, uint32_t indexToLocFormat, uint32_t glyph, int32_t* xMin,
                      int32_t* yMin, int32_t* xMax, int32_t* yMax);
