// GlyphScaler: the object of one embedded font through which the classic
// text fields get glyph coverage bitmaps and outlines under a 2×3
// transform, for fonts with CFF outlines (the CFF glyph path) and fonts
// with TrueType outlines (the TrueType glyph source) alike. The object
// stays usable after a failed request.
#pragma once

#include <cstdint>

#include "text/engine/cff/CFFGlyphSource.h"
#include "text/engine/truetype/TrueTypeGlyphSource.h"

struct SfntFont;

enum GlyphScalerKind : int32_t { kScalerCFF = 0, kScalerTrueType = 1 };

// Options: 1 hinting, 2 darkening, 4 no sub-pixel filter, 8 three-tap filter.
struct GlyphScaler {
    FontAllocator* allocator;
    BufferAllocator bitmapAllocator;
    SfntFont* font;  // not owned
    int32_t renderMode;  // 0 monochrome, 1 gray, 2 three samples per pixel
    uint32_t options;
    int32_t recordingMode;  // 0 acts as 1
    GlyphScalerKind kind;
    CFFGlyphContext cff;
    TrueTypeSource trueType;
};

// Null, with the error in `status`, when the font cannot be served or the
// mode or options are out of range.
GlyphScaler* createGlyphScaler(FontAllocator* allocator, FontError* status, SfntFont* font,
                               const BufferAllocator* bitmapAllocator, int32_t renderMode, uint32_t options);
void destroyGlyphScaler(GlyphScaler* scaler);
void setRenderMode(GlyphScaler* scaler, FontError* status, int32_t mode);
void setScalerOptions(GlyphScaler* scaler, FontError* status, uint32_t options);
void setOutlineRecordingMode(GlyphScaler* scaler, FontError* status, int32_t mode);
uint32_t glyphCount(const GlyphScaler* scaler);

// The transform is {a, b, c, d, tx, ty} in 16.16: x' = a·x + c·y + tx,
// y' = b·x + d·y + ty, an em being 1 (so a is the size in pixels).
// |a|..|d| above 2000.0 or |tx|, |ty| above 24000.0 fail with kind 0x11
// before any glyph work.
void renderGlyph(GlyphScaler* scaler, FontError* status, uint32_t glyph, const int32_t transform[6],
                 BitmapRecord* bitmap);
void outlineGlyph(GlyphScaler* scaler, FontError* status, uint32_t glyph, const int32_t transform[6],
                  OutlineRecord* record);
