// StaticTextRecords: the reader of a static text's records (DefineText,
// DefineText2) that drawing and the queries share. It walks the records
// and their glyphs in order, keeping the current font, colour, pen and
// height, and gives each glyph's matrix from font units to the caller's
// space (the font scale at the pen, then the text matrix, then the outer
// matrix).
#pragma once

#include <cstdint>

#include "content/parsing/SwfStreamParser.h"
#include "display/geometry/Matrix.h"

class FontCharacter;
class SCharacter;
class ScriptPlayer;

class StaticTextRecords {
public:
    enum class Step {
        kRecord,  // a record's header was read
        kGlyph,   // a glyph entry was read
        kEnd,     // the flags byte 0
        kError,   // malformed: read past the data, or fields above 32 bits
    };

    // The text character's records; the font scale is a float from SWF 8
    // players, else fixed.
    StaticTextRecords(ScriptPlayer& movie, const SCharacter& text, bool swf8OrLater);

    // Reads the text matrix and the field widths; false when malformed.
    bool begin(const MATRIX& outer);
    // The next record or glyph; the pen moves past a glyph when the next
    // step is read.
    Step next();
    // The text matrix concatenated with the outer one (after begin).
    const MATRIX& combinedMatrix() const { return m_combined; }
    // Why the last step was kError.
    const char* error() const { return m_error; }

    // ---- The current record ----
    FontCharacter* font() const { return m_font; }
    uint16_t fontId() const { return m_fontId; }  // the last one a record named
    bool recordHasFont() const { return m_recordFlags & kHasFont; }
    bool recordHasColour() const { return m_recordFlags & kHasColour; }
    uint32_t colour() const { return m_colour; }  // ARGB
    int32_t height() const { return m_height; }
    int32_t x() const { return m_x; }
    int32_t y() const { return m_y; }
    int32_t recordGlyphCount() const { return m_recordGlyphs; }

    // ---- The current glyph ----
    uint32_t glyphIndex() const { return m_glyphIndex; }
    int32_t advance() const { return m_advance; }
    int32_t glyphNumber() const { return m_glyphNumber; }
    int32_t indexInRun() const { return m_indexInRun; }
    // Whether the glyph exists in the current font (a font without a glyph
    // count has every index).
    bool glyphInFont() const;
    void glyphMatrix(MATRIX& out) const;

private:
    static constexpr uint8_t kHasFont = 0x08;
    static constexpr uint8_t kHasColour = 0x04;
    static constexpr uint8_t kHasY = 0x02;
    static constexpr uint8_t kHasX = 0x01;

    Step fail(const char* why) {
        m_error = why;
        return Step::kError;
    }
    Step readRecord();

    ScriptPlayer& m_movie;
    SwfStreamParser m_in;
    int32_t m_end = 0;
    bool m_withAlpha;
    bool m_swf8OrLater;
    MATRIX m_combined{};
    MATRIX m_scale{};
    int m_glyphBits = 0;
    int m_advanceBits = 0;
    uint8_t m_recordFlags = 0;
    FontCharacter* m_font = nullptr;
    uint16_t m_fontId = 0;
    uint32_t m_colour = 0xFF000000;
    int32_t m_height = 0;
    int32_t m_x = 0;
    int32_t m_y = 0;
    int32_t m_recordGlyphs = 0;
    int32_t m_remaining = 0;
    bool m_inGlyphs = false;
    uint32_t m_glyphIndex = 0;
    int32_t m_advance = 0;
    int32_t m_pendingAdvance = 0;
    int32_t m_glyphNumber = -1;
    int32_t m_indexInRun = -1;
    const char* m_error = nullptr;
};
