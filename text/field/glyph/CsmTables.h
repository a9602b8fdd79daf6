// The tuning tables of advanced anti-aliasing: for a font name and style,
// rows of cut-offs by pixel size and text colour (dark or light). The glyph
// engine keeps the built-in tables; each movie keeps those its script sets.
// A glyph takes the rows around its size, interpolated, then moved by the
// node's thickness and sharpness.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct NodeTextSettings;

struct CsmTableRow {
    float fontSize;  // pixels
    int32_t colorType;
    float insideCutoff;
    float outsideCutoff;
    float weight;
    float adjustedInside;
    float adjustedOutside;
};

// What serves when no row matches.
inline constexpr CsmTableRow kDefaultCsmRow{16, 0, 0.5f, -0.56f, 1.0f, 0, 0};

enum CsmColorType : int32_t { kCsmDark = 0, kCsmLight = 1 };
enum CsmStyle : int32_t { kCsmNormal = 0, kCsmBold = 1, kCsmItalic = 2, kCsmBoldItalic = 3 };

struct CsmTable {
    std::string fontName;  // compared case-sensitively
    int32_t style;
    std::vector<CsmTableRow> rows;  // in insertion order
};

class CsmTableList {
public:
    // The first table of the name and style; for a style other than normal
    // without one, the last "bolditalic" table of the name.
    const CsmTable* find(const std::string& name, int32_t style) const;
    // The table of the name and style emptied, or a new one appended.
    CsmTable& replace(const std::string& name, int32_t style);
    size_t size() const { return m_tables.size(); }
    const CsmTable& at(size_t index) const { return m_tables[index]; }

    // The built-in tables, once (only into an empty list): sizes in points
    // become pixels.
    void loadBuiltin();

private:
    std::vector<CsmTable> m_tables;
};

// Light when 30 R + 59 G + 11 B passes 20000.
int32_t csmColorType(uint32_t argb);

// The font kinds a table is chosen for.
struct CsmFontQuery {
    const char* name;
    // Bold 1, italic 2, both 3.
    int32_t style;
    // A font of the font engine (DefineFont4) always takes "Arial".
    bool fontEngineFont;
    // The font's generic class: 0 monospace, 1 sans, 2 heavy sans, other.
    int32_t genericClass;
};

// The table a font's glyphs take: the movie's then the built-in (name,
// style), then (name, normal) the same way, then the built-in table of the
// generic class's name. The movie's list may be null.
const CsmTable* csmTableForFont(const CsmTableList& builtin, const CsmTableList* movie,
                                const CsmFontQuery& font);

// The rows around a pixel size among those of the colour type: the lower
// one (greatest size at or below, the later of equals) and the upper one
// (smallest size above, the earlier of equals); either may be null. With
// the movie's anti-alias override set (overrideSet) the built-in table of
// the same name and style is searched instead; a movie table that gives
// nothing falls back to it too.
void csmLookupRows(const CsmTable* table, bool fromMovie, const CsmTableList& builtin, bool overrideSet,
                   float pixelSize, int32_t colorType, const CsmTableRow** lower, const CsmTableRow** upper);

// The cut-offs at the pixel size, interpolated between the rows (one row
// alone is taken as it is; at least one is given), then moved by the
// node's sharpness and thickness into the adjusted pair.
CsmTableRow csmInterpolateRow(const NodeTextSettings& node, float pixelSize, const CsmTableRow* lower,
                              const CsmTableRow* upper);
