// Embedded fonts: DefineFont2 and DefineFont3 tags from a font's glyphs
// (outlines, advances and bounds in the tag's font units, y pointing down),
// metrics and kerning pairs. The writer chooses wide codes (always for
// DefineFont3, else when a code passes 255) and wide offsets (when the glyph
// table passes 64 KiB) itself, and refuses what a reader would misread:
// unsorted or repeated codes, a name of 256 bytes or more, values wider
// than their fields.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "display/geometry/Rect.h"

namespace SwfGen {

class SwfBuffer;

struct GlyphSegment {
    bool curve = false;
    int32_t controlX = 0;  // curves only
    int32_t controlY = 0;
    int32_t x = 0;
    int32_t y = 0;
};

struct GlyphContour {
    int32_t startX = 0;
    int32_t startY = 0;
    std::vector<GlyphSegment> segments;
};

struct FontGlyph {
    uint16_t code = 0;
    int32_t advance = 0;
    SRECT bounds{0, 0, 0, 0};
    std::vector<GlyphContour> contours;
};

struct FontKerningPair {
    uint16_t first;
    uint16_t second;
    int32_t adjustment;
};

// The font flags a definition may ask for; the writer adds the others.
enum FontStyleFlags : uint8_t {
    kFontBold = 0x01,
    kFontItalic = 0x02,
    kFontAnsi = 0x10,
    kFontSmallText = 0x20,
    kFontShiftJis = 0x40,
};

// DefineFont writes the glyph outlines alone: no flags, name, glyph count,
// code table or layout (a font information gives the names and codes).
enum class FontTag : uint16_t { DefineFont = 10, DefineFont2 = 48, DefineFont3 = 75 };

struct FontDefinition {
    uint16_t id = 1;
    std::string name;
    uint8_t flags = 0;  // FontStyleFlags
    uint8_t language = 1;
    bool hasLayout = true;
    int32_t ascent = 0;
    int32_t descent = 0;
    int32_t leading = 0;
    std::vector<FontGlyph> glyphs;  // ascending codes
    std::vector<FontKerningPair> kerning;
};

// The whole tag, header included.
void writeDefineFont(SwfBuffer& out, const FontDefinition& font, FontTag tag);

// The flags of a font information that a definition may ask for; the writer
// sets wide codes itself (always for DefineFontInfo2).
enum FontInfoFlags : uint8_t {
    kFontInfoBold = 0x02,
    kFontInfoItalic = 0x04,
    kFontInfoAnsi = 0x08,
    kFontInfoShiftJis = 0x10,
    kFontInfoSmallText = 0x20,
};

enum class FontInfoTag : uint16_t { DefineFontInfo = 13, DefineFontInfo2 = 62 };

// DefineFontInfo or DefineFontInfo2 for the font of that id: the name, the
// flags (FontInfoFlags), the language (DefineFontInfo2 only) and one code
// per glyph, in glyph order.
struct FontInfoDefinition {
    uint16_t fontId = 1;
    std::string name;
    uint8_t flags = 0;
    uint8_t language = 1;
    std::vector<uint16_t> codes;
};

void writeDefineFontInfo(SwfBuffer& out, const FontInfoDefinition& info, FontInfoTag tag);

// DefineFont4: a font program (CFF or OpenType bytes) that the player's
// font engine reads; without a program the tag only names the font.
struct FontProgramDefinition {
    uint16_t id = 1;
    std::string name;
    bool bold = false;
    bool italic = false;
    std::vector<uint8_t> program;
};

void writeDefineFont4(SwfBuffer& out, const FontProgramDefinition& font);

}  // namespace SwfGen
