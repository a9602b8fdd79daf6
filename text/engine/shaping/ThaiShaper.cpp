// Thai and Lao. Fonts without GSUB get their marks placed by the
// replacement glyphs of the private-use area that Thai fonts of that kind
// carry (lowered, shifted left, both).
#include "text/engine/font/SfntFont.h"
#include "text/engine/layout/GlyphRun.h"
#include "text/engine/shaping/DefaultShaping.h"
#include "text/engine/shaping/ScriptShapers.h"

namespace {

enum ThaiClass : uint8_t {
    kThaiOther = 0,
    kThaiConsonant = 1,
    kThaiAscender = 2,
    kThaiDescender = 3,
    kThaiRemovableTail = 4,
    kThaiAbove = 5,
    kThaiBelow = 6,
    kThaiTone = 7,
};

ThaiClass thaiClass(uint32_t c) {
    if (c < 0x0E01 || c > 0x0E4E)
        return kThaiOther;
    switch (c) {
    case 0x0E1B: case 0x0E1D: case 0x0E1F: case 0x0E2C:
        return kThaiAscender;
    case 0x0E0E: case 0x0E0F: case 0x0E24: case 0x0E26:
        return kThaiDescender;
    case 0x0E0D: case 0x0E10:
        return kThaiRemovableTail;
    case 0x0E31: case 0x0E34: case 0x0E35: case 0x0E36: case 0x0E37: case 0x0E47: case 0x0E4D:
        return kThaiAbove;
    case 0x0E38: case 0x0E39: case 0x0E3A:
        return kThaiBelow;
    case 0x0E48: case 0x0E49: case 0x0E4A: case 0x0E4B: case 0x0E4C: case 0x0E4E:
        return kThaiTone;
    default:
        return c <= 0x0E2E ? kThaiConsonant : kThaiOther;
    }
}

uint32_t lowered(uint32_t c) {
    if (c == 0x0E0D)
        return 0xF70F;
    if (c == 0x0E10)
        return 0xF700;
    if (c >= 0x0E38 && c <= 0x0E3A)
        return 0xF718 + (c - 0x0E38);
    if (c >= 0x0E48 && c <= 0x0E4C)
        return 0xF70A + (c - 0x0E48);
    return c;
}

uint32_t shiftedLeft(uint32_t c) {
    if (c == 0x0E31)
        return 0xF710;
    if (c >= 0x0E34 && c <= 0x0E37)
        return 0xF701 + (c - 0x0E34);
    if (c == 0x0E47)
        return 0xF712;
    if (c >= 0x0E48 && c <= 0x0E4C)
        return 0xF713 + (c - 0x0E48);
    if (c == 0x0E4D)
        return 0xF711;
    return c;
}

uint32_t shiftedLeftLowered(uint32_t c) { return c >= 0x0E48 && c <= 0x0E4C ? 0xF705 + (c - 0x0E48) : c; }

bool isToneBefore(uint32_t c, uint32_t base) { return c >= base + 0x48 && c <= base + 0x4B; }

// The glyph of a replacement code point, or the glyph unchanged when the
// font has none.
void replaceGlyph(GlyphRun* run, int32_t i, uint32_t original, uint32_t replacement) {
    if (replacement == original)
        return;
    uint32_t glyph = fontGlyphForChar(&run->status, run->font(i), replacement);
    if (glyph)
        run->setCode(i, glyph);
}

}  // namespace

int32_t prepareThai(GlyphRun* run, int32_t first, int32_t end) {
    for (int32_t i = first; i < end && !run->status; ++i) {
        uint32_t c = run->code(i);
        if (run->kind(i) != kElementChar || (c != 0x0E33 && c != 0x0EB3))
            continue;
        uint32_t block = c & ~0xFFu;
        const uint32_t pair[2] = {block | 0x4D, block | 0x32};
        run->replaceWithSequence(i, pair, 2);
        ++end;
        // The nikhahit goes before the tone marks in front of it.
        int32_t to = i;
        while (to > first && run->kind(to - 1) == kElementChar && isToneBefore(run->code(to - 1), block))
            --to;
        if (to < i)
            run->move(i, i + 1, to);
        ++i;
    }
    for (int32_t i = first; i < end; ++i) {
        uint32_t c = run->code(i);
        run->setShapingClass(i, run->kind(i) == kElementChar && c >= 0x0E01 && c <= 0x0E4F ? c & 0xFF : 0);
    }
    return defaultPrepare(run, first, end);
}

int32_t layoutThai(GlyphRun* run, int32_t first, int32_t end, int32_t resolution) {
    SfntFont* font = first < end ? run->font(first) : nullptr;
    if (font && !fontHasGSUB(font)) {
        ThaiClass base = kThaiOther;
        int32_t baseIndex = -1;
        bool aboveSeen = false;
        for (int32_t i = first; i < end; ++i) {
            uint32_t code = run->shapingClass(i) ? 0x0E00 | run->shapingClass(i) : 0;
            ThaiClass cls = thaiClass(code);
            switch (cls) {
            case kThaiAbove:
                if (base == kThaiAscender)
                    replaceGlyph(run, i, code, shiftedLeft(code));
                aboveSeen = true;
                break;
            case kThaiTone:
                if (base == kThaiAscender)
                    replaceGlyph(run, i, code, aboveSeen ? shiftedLeft(code) : shiftedLeftLowered(code));
                else if (!aboveSeen)
                    replaceGlyph(run, i, code, lowered(code));
                break;
            case kThaiBelow:
                if (base == kThaiDescender)
                    replaceGlyph(run, i, code, lowered(code));
                else if (base == kThaiRemovableTail && baseIndex >= 0)
                    replaceGlyph(run, baseIndex, 0x0E00 | run->shapingClass(baseIndex),
                                 lowered(0x0E00 | run->shapingClass(baseIndex)));
                break;
            default:
                base = cls;
                baseIndex = i;
                aboveSeen = false;
                break;
            }
        }
    }
    return defaultLayout(run, first, end, resolution);
}
