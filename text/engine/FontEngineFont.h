// FontEngineFont: a font of the font engine. It answers the character map,
// the units per em, the glyph count and whether a slant must be
// synthesized, and keeps each glyph's outline once converted to quadratic
// segments in font units (the tables a memory purge drops). Used under
// TextEngineLock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

class FontEngineContext;
class FontEngineFile;

// One outline segment in font units, y up: a move, a line or a quadratic
// curve (the control point is used by curves only).
struct EngineOutlinePoint {
    enum Type : int32_t { kMove = 1, kLine = 2, kCurve = 3 };
    int32_t type;
    float controlX, controlY, x, y;
};

class FontEngineFont {
public:
    FontEngineFont(FontEngineFile* file, bool oblique);
    ~FontEngineFont();
    FontEngineFont(const FontEngineFont&) = delete;
    FontEngineFont& operator=(const FontEngineFont&) = delete;
    void release() { delete this; }

    // The glyph of a character code: kFontEngineOk with 0 when the font
    // has none.
    int glyphOfCode(uint32_t code, uint16_t* glyph) const;
    int32_t unitsPerEm() const;
    uint32_t glyphCount() const;
    // The glyph's advance in font units, 0 when it cannot be loaded.
    int32_t advance(uint16_t glyph) const;
    // The font is asked for italic but its face is upright: its users
    // shear it themselves.
    bool isOblique() const { return m_oblique; }

    // The record that owns the font (the dictionary's font character).
    void* ownerRecord() const { return m_owner; }
    void setOwnerRecord(void* owner) { m_owner = owner; }

    // The glyph's outline in font units, converted on first use and kept;
    // null with the error when the glyph cannot be loaded.
    const std::vector<EngineOutlinePoint>* glyphOutline(uint16_t glyph, int* error);
    void releaseCachedTables();
    size_t cachedOutlineCount() const { return m_outlines.size(); }

    FontEngineFile* file() const { return m_file; }
    FontEngineFont* nextInContext() const { return m_next; }
    FontEngineFont** nextInContextLink() { return &m_next; }
    void setNextInContext(FontEngineFont* next) { m_next = next; }

private:
    FontEngineFile* m_file;
    bool m_oblique;
    void* m_owner = nullptr;
    FontEngineFont* m_next = nullptr;
    std::unordered_map<uint16_t, std::vector<EngineOutlinePoint>> m_outlines;
};
