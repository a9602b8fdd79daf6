// A text line's engine line (the draw stream the line layout left) read back
// as a flat list: glyphs, graphics, embedded runs and atoms in line order,
// each with the origin and rotation of the run it belongs to already
// resolved into the line's coordinates. Every reader of a line (its
// measures, atom queries, mirror regions, dump and drawing) walks this list
// instead of keeping its own copy of the run arithmetic.
#pragma once

#include <cstdint>
#include <vector>

struct DrawStream;
struct SfntFont;

namespace PlayerScript {

// What the paragraph builder leaves in an element's 16 client bytes and the
// stream hands back with each glyph and graphic.
struct RunRecord {
    uint32_t colour;         // 0xAARRGGBB
    uint8_t cffHinting;      // 0 none, 1 horizontalStem
    uint8_t renderingMode;   // 0 cff, 1 normal
    uint8_t reserved[2];
    int32_t graphicIndex;    // a graphic's text index in the block, else -1
    int32_t reserved2;
};
static_assert(sizeof(RunRecord) == 16);
RunRecord readRunRecord(const uint8_t* clientData);

struct LineItem {
    enum Kind : uint8_t { kGlyph, kGraphic, kRunBegin, kRunEnd, kAtom };
    Kind kind;
    uint8_t level = 0;            // atoms: bidi level
    uint8_t flags = 0;            // atoms: bit 0 cluster start, bit 1 word start, bit 2 caret
    uint32_t rotation = 0;        // glyphs, graphics, runs: the combined quarter turns
    // The enclosing run: its origin in line coordinates (layout units, y
    // up), its rotation, and its line ascent and descent.
    int32_t originX = 0, originY = 0;
    uint32_t runRotation = 0;
    int32_t runAscent = 0, runDescent = 0;
    // As reported, in the run's coordinates (y up).
    int32_t x = 0, y = 0;
    // Moved into the line's coordinates (y up).
    int32_t lineX = 0, lineY = 0;
    // Glyphs.
    SfntFont* font = nullptr;
    uint32_t glyph = 0;
    int32_t size = 0;
    RunRecord record{};
    // Runs: the nested line's ascent and descent.
    int32_t ascent = 0, descent = 0;
    // Atoms.
    int32_t xLeft = 0, xCenter = 0, xRight = 0;
    int32_t textBegin = 0, textEnd = 0;
};

// (dx, dy) of a run turned by `rotation` quarter turns, added to (ox, oy).
void moveToEnclosing(int32_t ox, int32_t oy, uint32_t rotation, int32_t dx, int32_t dy, int32_t* x, int32_t* y);

// The line's items; `rotation` is the line's own, `ascent` and `descent`
// its line ascent and descent (layout units, up positive). The atom that
// stands for a whole embedded run in the enclosing line is left out.
std::vector<LineItem> flattenLine(const DrawStream* stream, uint32_t rotation, int32_t ascent, int32_t descent);

}  // namespace PlayerScript
