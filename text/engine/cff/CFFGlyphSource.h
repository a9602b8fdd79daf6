// The CFF glyph path's entry points for fonts with PostScript outlines: the
// parsed "CFF " table kept per font, and glyph outlines recorded under a
// transform and rendered to coverage. Hinting and stem darkening, of
// outlines or of bitmaps, are not built yet: asking for them fails with
// kind 4.
#pragma once

#include <cstdint>

#include "text/engine/cff/CFFFont.h"
#include "text/engine/cff/OutlineRecorder.h"

struct SfntFont;

enum CFFGlyphOption : uint32_t {
    kCFFGlyphHinting = 1,
    kCFFGlyphDarkening = 2,
};

struct CFFGlyphContext {
    FontError err;
    FontAllocator* allocator;
    CFFFont* cff;
    uint32_t options;
    int32_t recordingMode;  // 0 acts as 2
};

// Opens the font's "CFF " table into the context; false (kind 3 when the
// font has none) on failure.
bool createCFFGlyphSource(CFFGlyphContext* context, SfntFont* font);
void destroyCFFGlyphSource(CFFGlyphContext* context);
uint32_t cffGlyphCount(const CFFGlyphContext* context);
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
