// OutlineScaler: a font's glyphs through a 16.16 matrix (em to output units,
// y up): as quadratic outlines in the command-word buffer, or rendered
// into a bitmap with the hinting and rendering options. The glyph scaler
// does the work, over the font program's bytes, with the engine context's
// allocator for its own memory and for the buffers it fills. Used under
// TextEngineLock.
#pragma once

#include <cstdint>
#include <vector>

#include "text/engine/layout/FontError.h"

class FontEngineFont;
struct EngineBitmap;
struct EngineOutlineBuffer;
struct FontSource;
struct GlyphScaler;
struct SfntFont;

class OutlineScaler {
public:
    // The outline mode the glyph renderer uses: quadratic segments.
    static constexpr int kQuadraticOutlines = 2;
    enum Hinting : int { kHintingOff = 1, kHintingOn = 2 };
    enum Rendering : int { kRenderingNone = 1, kRenderingGray = 2, kRenderingSubpixel = 3 };

    // Null, with the error, for another mode or a font the glyph scaler
    // cannot serve.
    static OutlineScaler* create(FontEngineFont* font, int mode, int option, int* error);
    void release();

    uint32_t glyphCount() const;
    int option() const { return m_option; }
    void setOption(int option) { m_option = option; }
    int hinting() const { return m_hinting; }
    void setHinting(int hinting) { m_hinting = hinting; }
    int rendering() const { return m_rendering; }
    void setRendering(int rendering) { m_rendering = rendering; }

    // The glyph mapped by {a, b, c, d, tx, ty}: x' = a·x + c·y + tx,
    // y' = b·x + d·y + ty, an em being 1. The error, 0 on success.
    int outline(uint16_t glyph, const int32_t matrix[6], EngineOutlineBuffer* out);
    // The glyph rendered through the same matrix (output units are pixels)
    // with the current hinting and rendering options; the rendering option
    // must ask for gray or sub-pixel coverage.
    int render(uint16_t glyph, const int32_t matrix[6], EngineBitmap* out);

    FontEngineFont* font() const { return m_font; }

private:
    OutlineScaler(FontEngineFont* font, int option) : m_font(font), m_option(option) {}
    ~OutlineScaler();

    FontEngineFont* m_font;
    int m_option;
    int m_hinting = kHintingOff;
    int m_rendering = kRenderingNone;
    FontAllocator m_allocator{};
    FontSource* m_source = nullptr;
    SfntFont* m_sfnt = nullptr;
    GlyphScaler* m_scaler = nullptr;
    // The scaler's outline, then its command words before they are copied.
    std::vector<int32_t> m_words;
    int32_t* m_scratch = nullptr;
    uint32_t m_scratchBytes = 0;
};
