// Static text: DefineText and DefineText2 tags from text records. The writer
// sizes the glyph-index and advance bit fields itself (at least as wide as
// asked) and refuses what a reader would misread: more than 255 glyphs in a
// record, a height of 65536 twips or more, an offset outside 16 bits.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "display/geometry/Matrix.h"
#include "display/geometry/Rect.h"

namespace SwfGen {

class SwfBuffer;

enum class TextTag : uint16_t { DefineText = 11, DefineText2 = 33 };

struct TextGlyphEntry {
    uint32_t index = 0;
    int32_t advance = 0;
};

struct StaticTextRecord {
    std::optional<uint16_t> fontId;  // with the height
    uint16_t height = 0;
    std::optional<uint32_t> argb;  // DefineText writes no alpha
    std::optional<int32_t> x;
    std::optional<int32_t> y;
    std::vector<TextGlyphEntry> glyphs;
};

struct TextDefinition {
    uint16_t id = 1;
    SRECT bounds{0, 0, 0, 0};
    MATRIX matrix{{65536}, {0}, {0}, {65536}, 0, 0, 0};  // fixed form
    int glyphBits = 0;
    int advanceBits = 0;
    std::vector<StaticTextRecord> records;
};

// The character's data after its id and bounds: the matrix, the bit widths
// and the records.
std::vector<uint8_t> textRecordsBody(const TextDefinition& text, TextTag tag);
// The whole tag, header included.
void writeDefineText(SwfBuffer& out, const TextDefinition& text, TextTag tag);

}  // namespace SwfGen
