// The CFF glyph path's entry points for fonts with PostScript outlines: the
// parsed "CFF " table kept per font, each glyph prepared for its transform
// (combined matrix, stem darkening, alignment zones), and glyph outlines
// recorded under a transform and rendered to coverage, hinted and darkened
// on request.
#pragma once

#include <cstdint>

#include "text/engine/cff/CFFFont.h"
#include "text/engine/cff/CFFHinting.h"
#include "text/engine/cff/OutlineRecorder.h"

struct SfntFont;

enum CFFGlyphOption : uint32_t {
    kCFFGlyphHinting = 1,
    kCFFGlyphDarkening = 2,
};

enum CFFPrepareMode : int32_t {
    kPrepareOutline = 0,
    kPrepareBitmap = 1,
    kPrepareSubpixel = 2,  // the transform's x tripled
};

// What `prepareCFFGlyph` computed, kept between glyphs and recomputed only
// when the transform, the FontMatrix, the Font DICT, the mode or the
// options change.
struct CFFGlyphPreparation {
    bool valid;
    int32_t transform[4];
    int32_t fontMatrix[4];
    int32_t fontDict;
    int32_t mode;
    uint32_t options;
    int32_t explicitDarkenX, explicitDarkenY;
    int32_t matrix[4];          // FontMatrix x transform (x tripled for sub-pixels), 16.16
    int32_t scaleX, scaleY;     // pixels per design unit along the device axis of each column, 16.16
    int32_t pixelSize;          // 16.16
    int32_t stemX, stemY;       // the standard stems darkening measures, design units
    int32_t darkenX, darkenY;   // per side, design units 16.16
    bool darkening;             // either amount is not 0
    uint32_t monoThreshold;     // coverage a monochrome pixel needs, at most 128
    BlueZones zones;
};

struct CFFGlyphContext {
    FontError err;
    FontAllocator* allocator;
    CFFFont* cff;
    uint32_t options;
    int32_t recordingMode;  // 0 acts as 2
    // Darkening per side asked for explicitly (design units, 16.16): 0 is
    // computed from the stems.
    int32_t explicitDarkenX = 0, explicitDarkenY = 0;
    // The font's descender and ascender and its em (font units), for the
    // em-box zones of ideographic fonts; 0, 0, 0 when unknown.
    int32_t emDescender = 0, emAscender = 0, unitsPerEm = 0;
    CFFGlyphPreparation prepared = {};
};

// Opens the font's "CFF " table into the context; false (kind 3 when the
// font has none) on failure.
bool createCFFGlyphSource(CFFGlyphContext* context, SfntFont* font);
void destroyCFFGlyphSource(CFFGlyphContext* context);
uint32_t cffGlyphCount(const CFFGlyphContext* context);

// Makes the glyph's Font DICT current and brings the context's preparation
// up to date for the transform (16.16) and mode; false with kind 3 for a
// glyph past the CharStrings.
bool prepareCFFGlyph(CFFGlyphContext* context, uint32_t glyph, const int32_t transform[4], int32_t mode);
enum CFFRenderMode : int32_t {
    kRenderMonochrome = 0,
    kRenderGray = 1,
    kRenderSubpixel = 2,  // three samples per pixel horizontally
};
enum CFFRenderOption : uint32_t {
    kRenderUnfiltered = 4,  // sub-pixel samples as they are
    kRenderThreeTap = 8,    // the three-tap filter instead of the five-tap one
};

// Renders the glyph's coverage into the bitmap record (its buffer grown
// through `buffers` when too small: kind 14), placed by the origin's whole
// pixels with y up; the context's error word comes back.
FontError renderCFFGlyph(CFFGlyphContext* context, uint32_t glyph, int32_t originX, int32_t originY,
                         const int32_t transform[4], int32_t renderMode, uint32_t renderOptions,
                         BitmapRecord* bitmap, const BufferAllocator* buffers);

// Records the glyph's outline through FontMatrix x transform (a b c d,
// 16.16) placed at the origin (16.16); the advance goes into the record.
// The context's error word comes back.
FontError outlineCFFGlyph(CFFGlyphContext* context, uint32_t glyph, int32_t originX, int32_t originY,
                          const int32_t transform[4], OutlineRecord* record, const BufferAllocator* buffers);
