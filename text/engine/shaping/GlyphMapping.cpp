#include <vector>

#include "text/engine/font/SfntFont.h"
#include "text/engine/layout/FallbackRegistry.h"
#include "text/engine/layout/FixedPoint.h"
#include "text/engine/layout/GlyphRun.h"
#include "text/engine/layout/UnicodeProperties.h"
#include "text/engine/shaping/ShapeRun.h"

namespace {

// Spaces a font may lack, drawn with its space glyph: the width is the
// advance of `substitute`, else the font size divided by `divisor`.
struct SpecialSpace {
    uint32_t code;
    uint32_t substitute;  // 0: none
    int32_t divisor;      // 0: no width
};
constexpr SpecialSpace kSpecialSpaces[] = {
    {0x00A0, 0x20, 1}, {0x2000, 0, 2},    {0x2001, 0, 1},    {0x2002, 0, 2},  {0x2003, 0, 1}, {0x2004, 0, 3},
    {0x2005, 0, 4},    {0x2006, 0, 6},    {0x2007, 0x30, 1}, {0x2008, 0x2E, 1}, {0x2009, 0, 8}, {0x200A, 0, 24},
    {0x200B, 0, 0},    {0x202F, 0, 8},    {0x205F, 0, 5},    {0x3000, 0, 1},
};

const SpecialSpace* specialSpace(uint32_t c) {
    for (const SpecialSpace& s : kSpecialSpaces)
        if (s.code == c)
            return &s;
    return nullptr;
}

// The width of a special space in 21.11 pixels at the element's size.
int32_t specialSpaceWidth(GlyphRun* run, int32_t i, SfntFont* font, const SpecialSpace& space) {
    int32_t size = run->fontSize(i);
    if (space.substitute) {
        uint32_t glyph = fontGlyphForChar(&run->status, font, space.substitute);
        if (glyph) {
            int32_t units = int32_t(fontAdvanceX(&run->status, font, glyph));
            int32_t em = int32_t(fontUnitsPerEm(font));
            return units && em ? fixMulDiv(units * 2048, size, em * 2048) : 0;
        }
        return size;
    }
    return space.divisor ? size / space.divisor : 0;
}

void setGlyph(GlyphRun* run, int32_t i, uint32_t glyph, SfntFont* font) {
    run->setCode(i, glyph);
    run->setKind(i, kElementGlyph);
    run->setFont(i, font);
}

}  // namespace

int32_t mapCluster(GlyphRun* run, int32_t first, int32_t end, SfntFont* font) {
    if (!font || first >= end)
        return 0;
    if (end - first == 1) {
        uint32_t c = run->code(first);
        uint32_t glyph = fontGlyphForChar(&run->status, font, c);
        if (glyph) {
            setGlyph(run, first, glyph, font);
            return 1;
        }
        const SpecialSpace* space = specialSpace(c);
        uint32_t spaceGlyph = space ? fontGlyphForChar(&run->status, font, 0x20) : 0;
        if (!spaceGlyph)
            return 0;
        int32_t width = specialSpaceWidth(run, first, font, *space);
        setGlyph(run, first, spaceGlyph, font);
        run->setKind(first, kElementSubstitute);
        run->setPlacement(first, 0, 0, width, 0);
        run->setBoxAfter(first, width);
        return 1;
    }
    std::vector<uint32_t> codes(size_t(end - first)), glyphs(codes.size());
    for (int32_t i = first; i < end; ++i)
        codes[size_t(i - first)] = run->code(i);
    size_t from = 0;
    bool selector = codes.size() >= 2 && isVariationSelectorChar(codes[1]);
    if (selector) {
        uint32_t variant = fontVariantGlyph(&run->status, font, codes[0], codes[1]);
        if (variant) {
            glyphs[0] = variant;
            from = 2;
        } else {
            selector = false;
        }
    }
    bool all = true;
    for (size_t k = from; k < codes.size(); ++k) {
        glyphs[k] = fontGlyphForChar(&run->status, font, codes[k]);
        all &= glyphs[k] != 0;
    }
    if (!all) {
        int32_t composed = composeSequence(codes.data(), codes.size());
        uint32_t glyph = composed > 0 ? fontGlyphForChar(&run->status, font, uint32_t(composed)) : 0;
        if (!glyph)
            return 0;
        run->ligate(first, end, glyph);
        setGlyph(run, first, glyph, font);
        return 1;
    }
    int32_t count = end - first;
    if (selector) {
        run->ligate(first, first + 2, glyphs[0]);
        glyphs.erase(glyphs.begin() + 1);
        --count;
    }
    for (int32_t k = 0; k < count; ++k)
        setGlyph(run, first + k, glyphs[size_t(k)], font);
    return count;
}

int32_t mapClusterWithFallback(GlyphRun* run, int32_t first, int32_t end, FallbackRegistry* registry) {
    if (!registry || first >= end)
        return 0;
    FallbackCursor* cursor = openFallbackCursor(registry, run->scriptCode(first), run->code(first),
                                                run->locale(first), run->clientData(first), &run->status);
    if (!cursor)
        return 0;
    int32_t mapped = 0;
    while (!mapped && hasMore(cursor) && !run->status) {
        SfntFont* font = nextFont(cursor);
        if (!font)
            continue;
        mapped = mapCluster(run, first, end, font);
        for (int32_t k = first; k < first + mapped; ++k)
            run->setFallbackGlyph(k, true);
    }
    closeFallbackCursor(cursor);
    return mapped;
}

int32_t measureRange(const GlyphRun* run, int32_t first, int32_t end) {
    int32_t total = 0;
    for (int32_t i = first; i < end; ++i)
        if (run->breakClass(i) != 2)
            total += run->extras(i).leadingSpace + run->advance(i) + run->trailingSpace(i);
    return total;
}
