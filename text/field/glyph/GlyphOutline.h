// Glyph outlines for the advanced glyph path, one form whatever the font:
// the GlyphOutline of a glyph in a 1024-unit em square, read from an SWF
// font's shape records or from the font engine, and the NormalizedOutline
// the outline cache keeps and the glyph rasterizer reads: the glyph centred
// in the unit square, filling 1/1.4 of it along its longer side.
//
// Coordinates are em units with y pointing down, as the bounds are (top is
// the smallest y): the font engine's upward y is turned over when read.
#pragma once

#include <cstdint>

class FontCharacter;

struct OutlineCommand {
    enum Type : int32_t { kMoveTo = 0, kLineTo = 1, kCurveTo = 2 };
    int32_t type;
    float x, y;
    // Curves only.
    float controlX, controlY;
};

struct GlyphOutline {
    enum Kind : int32_t { kFilled = 0, kStroked = 1 };
    enum HintFlags : int32_t { kXZone = 1, kYZone = 2 };

    int32_t kind = kFilled;
    float strokeWidth = 0;
    float left = 0, top = 0, right = 0, bottom = 0;
    float emSize = 1024;
    int32_t charCode = 0;
    int32_t moveCount = 0;
    int32_t commandCount = 0;
    // commandCount commands, malloc'd; freed with the outline.
    OutlineCommand* commands = nullptr;
    // x zone, y zone, x span, y span (PackedFloat16 codes).
    uint16_t packed[4] = {0, 0, 0, 0};
    int32_t hintFlags = 0;
    int32_t reserved = 0;

    static GlyphOutline* create(int32_t commandCount);
    static void destroy(GlyphOutline* outline);
};

// One malloc'd block, header then commands; its second word is its size,
// which the outline cache charges.
struct NormalizedOutline {
    static constexpr uint32_t kTag = 0x494D5031;
    static constexpr uint32_t kHeaderBytes = 80;
    static constexpr uint32_t kCommandBytes = 20;

    uint32_t tag;
    uint32_t totalBytes;
    uint32_t headerBytes;
    uint32_t commandCount;
    uint32_t charCode;
    float scale;
    float emScale;
    int32_t kind;
    float strokeWidth;
    float offsetX, offsetY;
    float left, top, right, bottom;
    float xZone, yZone, xSpan, ySpan;
    int32_t hintFlags;

    OutlineCommand* commands() { return reinterpret_cast<OutlineCommand*>(this + 1); }
    const OutlineCommand* commands() const { return reinterpret_cast<const OutlineCommand*>(this + 1); }
};
static_assert(sizeof(NormalizedOutline) == NormalizedOutline::kHeaderBytes, "the header is 80 bytes");
static_assert(sizeof(OutlineCommand) == NormalizedOutline::kCommandBytes, "a command is five words");

// A new normalized outline (free with std::free), or null when memory runs
// out.
NormalizedOutline* normalizeOutline(const GlyphOutline& outline);

// The fetch of one glyph's outline: the font, the character, the outline
// made, and whether it was handed on (to the per-font hint table), which
// keeps the builder from freeing it.
struct GlyphOutlineBuilder {
    FontCharacter* font = nullptr;
    int32_t charCode = 0;
    GlyphOutline* outline = nullptr;
    bool keep = false;

    GlyphOutlineBuilder(FontCharacter* forFont, int32_t code) : font(forFont), charCode(code) {}
    ~GlyphOutlineBuilder();
    GlyphOutlineBuilder(const GlyphOutlineBuilder&) = delete;
    GlyphOutlineBuilder& operator=(const GlyphOutlineBuilder&) = delete;
};

// An SWF font's glyph (DefineFont, DefineFont2, DefineFont3): 1 with the
// builder's outline set, 0 when the glyph has none; malformed data flags
// the content.
int fetchSwfGlyphOutline(GlyphOutlineBuilder& builder);
// A font-engine font's glyph, fetched at outline size s: 1 or 0.
int fetchFontEngineOutline(GlyphOutlineBuilder& builder, float outlineSize);
// The size to fetch a font-engine glyph at: its pixel size when the grid fit
// and a rotation of a multiple of 90 degrees let the engine hint it, else
// 1024. The rotation is in radians.
float fontEngineOutlineSize(float quarterPixelSize, int32_t gridFit, float rotation, float scaleX, float scaleY);
