// Coverage, ClassDef and GDEF glyph classes.
#include "text/engine/otl/LayoutTables.h"

#include <bit>

uint32_t coverageIndex(TableStream* s, FontError* err, uint32_t glyph, uint32_t offset) {
    uint32_t format = tableU16(s, err, offset);
    uint32_t count = tableU16(s, err, offset + 2);
    if (format == 1) {
        uint32_t lo = 0, hi = count;
        while (lo < hi) {
            uint32_t mid = (lo + hi) / 2;
            uint32_t g = tableU16(s, err, offset + 4 + 2 * mid);
            if (g == glyph)
                return mid;
            if (g < glyph)
                lo = mid + 1;
            else
                hi = mid;
        }
        return kNotCovered;
    }
    if (format == 2) {
        uint32_t lo = 0, hi = count;
        while (lo < hi) {
            uint32_t mid = (lo + hi) / 2;
            uint32_t at = offset + 4 + 6 * mid;
            uint32_t start = tableU16(s, err, at), end = tableU16(s, err, at + 2);
            if (glyph < start)
                hi = mid;
            else if (glyph > end)
                lo = mid + 1;
            else
                return (glyph - start + tableU16(s, err, at + 4)) & 0xFFFF;
        }
        return kNotCovered;
    }
    setStatus(err, kFontKindUnsupported, kFontModuleLayout, 1);
    return kNotCovered;
}

uint32_t classOf(TableStream* s, FontError* err, uint32_t glyph, uint32_t offset) {
    uint32_t format = tableU16(s, err, offset);
    if (format == 1) {
        uint32_t start = tableU16(s, err, offset + 2), count = tableU16(s, err, offset + 4);
        if (glyph < start || glyph - start >= count)
            return 0;
        return tableU16(s, err, offset + 6 + 2 * (glyph - start));
    }
    if (format == 2) {
        uint32_t lo = 0, hi = tableU16(s, err, offset + 2);
        while (lo < hi) {
            uint32_t mid = (lo + hi) / 2;
            uint32_t at = offset + 4 + 6 * mid;
            uint32_t start = tableU16(s, err, at), end = tableU16(s, err, at + 2);
            if (glyph < start)
                hi = mid;
            else if (glyph > end)
                lo = mid + 1;
            else
                return tableU16(s, err, at + 4);
        }
        return 0;
    }
    setStatus(err, kFontKindUnsupported, kFontModuleLayout, 2);
    return 0;
}

uint32_t valueRecordSize(uint32_t valueFormat) { return 2 * uint32_t(std::popcount(valueFormat & 0xFF)); }

GlyphClassCache* createGlyphClassCache(FontAllocator* allocator, FontError* err, TableStream* gdef) {
    if (!gdef)
        return nullptr;
    FontError local = 0;
    uint32_t classDef = gdef->readU16(gdef, &local, 4);
    if (local || !classDef || gdef->readU16(gdef, &local, classDef) != 2 || !gdef->readU16(gdef, &local, classDef + 2))
        return nullptr;
    uint32_t start = gdef->readU16(gdef, &local, classDef + 4), end = gdef->readU16(gdef, &local, classDef + 6);
    uint32_t glyphClass = gdef->readU16(gdef, &local, classDef + 8);
    if (local)
        return nullptr;
    auto* cache = fontAllocZeroed<GlyphClassCache>(allocator, err, kFontModuleLayout, 3);
    if (cache)
        *cache = {start, end, glyphClass};
    return cache;
}

void freeGlyphClassCache(FontAllocator* allocator, GlyphClassCache* cache) { allocator->free(allocator, cache); }

uint32_t gdefGlyphClass(TableStream* gdef, const GlyphClassCache* cache, FontError* err, uint32_t glyph) {
    if (!gdef)
        return 0;
    if (cache && glyph >= cache->start && glyph <= cache->end)
        return cache->glyphClass;
    uint32_t classDef = gdef->readU16(gdef, err, 4);
    return classDef ? classOf(gdef, err, glyph, classDef) : 0;
}
