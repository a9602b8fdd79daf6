// The TrueType side of the glyph scaler: for a font with glyf outlines it
// owns the scaler core's key and glyph block, serves the core the font's
// tables, splits the request's matrix into the upright size the core
// scales to and the rotation applied after, and draws the core's outline
// into the outline recorder or the coverage rasterizer, with stem
// darkening when asked. Render mode 0 hints on whole pixels; modes 1 and 2
// hint in the subpixel mode, and the core may ask for a glyph to be drawn
// again unhinted or at twice the size.
#pragma once

#include <cstdint>

#include "text/engine/cff/OutlineRecorder.h"
#include "text/engine/layout/FontError.h"
#include "text/engine/truetype/ScalerCore.h"
#include "text/engine/truetype/StemDarkening.h"

struct SfntFont;
struct OpenTableNode;
struct CoveragePathSink;

// A whole table's bytes kept from glyph to glyph, without a lock: only a
// purge of the font's tables drops loaded bytes, and the font counts its
// purges. (A lock held across calls would outlive the call that took it,
// and could reach a stream closed before the scaler.)
struct HeldTable {
    const uint8_t* bytes;  // null until fetched
    uint32_t length;
    uint32_t purges;  // the font's purge count when fetched
};

enum TrueTypeOption : uint32_t {
    kTrueTypeHinting = 1,
    kTrueTypeDarkening = 2,
    kTrueTypeUnfiltered = 4,  // sub-pixel samples as they are
    kTrueTypeThreeTap = 8,    // the three-tap filter instead of the five-tap one
};

struct TrueTypeSource {
    SfntFont* font;
    FontAllocator* allocator;
    MaxpRecord maxp;
    ScalerCaller caller;
    ScalerKey* key;
    uint8_t* fontBlock;
    uint8_t* glyphBlock;
    OpenTableNode* openTables;
    OpenTableNode* spareTables;  // released nodes, used again: a glyph reads two tables
    // loca and glyf, which every glyph reads: a lock per read cost as much
    // as reading a small glyph.
    HeldTable heldLoca, heldGlyf;
    HeldTable heldHmtx;  // every element's advance and side bearing
    int32_t renderMode;  // 0 monochrome, 1 gray, 2 three samples per pixel
    uint32_t options;
    uint32_t requestOptions;  // core request options every glyph carries
    bool dirty;             // the size must be set up again
    bool sizeRestored;      // the core was left at twice the size
    SizeStateSlot sizeStates[2];  // after the control value program: normal, twice the size
    bool fontReady;         // scalerNewSfnt has run
    int32_t lastMatrix[4];
    int32_t horizontalFactor;
    int32_t upright[4];  // m00, m01, m10, m11 of the size transform
    int32_t post[4];     // the rotation (and flips) applied after scaling
    DarkeningAmounts darkening;  // at the current size
    // The rasterizer, kept from glyph to glyph with its edge list and
    // cells; null until the first coverage.
    CoveragePathSink* raster;
};

// Reads maxp (exactly 32 bytes of version 1.0, else kind 7; none: kind 5).
bool openTrueTypeSource(TrueTypeSource* source, FontError* err, FontAllocator* allocator, SfntFont* font);
void closeTrueTypeSource(TrueTypeSource* source);
void markTrueTypeDirty(TrueTypeSource* source);

// The glyph's outline under {a, b, c, d} (16.16 pixels per em, x' = a·x +
// c·y, y' = b·x + d·y) placed at the origin (16.16), into the recorder's
// record; the advance comes back in the record.
FontError outlineTrueTypeGlyph(TrueTypeSource* source, FontError* err, uint32_t glyph, int32_t originX,
                               int32_t originY, const int32_t transform[4], int32_t recordingMode,
                               OutlineRecord* record, const BufferAllocator* buffers);
// The glyph's coverage (y up, placed by the origin's whole pixels) in the
// source's render mode and options.
FontError renderTrueTypeGlyph(TrueTypeSource* source, FontError* err, uint32_t glyph, int32_t originX,
                              int32_t originY, const int32_t transform[4], BitmapRecord* bitmap,
                              const BufferAllocator* buffers);
