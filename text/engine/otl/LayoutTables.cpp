// Coverage, ClassDef and GDEF glyph classes.
#include "text/engine/otl/LayoutTables.h"

namespace {

constexpr uint32_t kSiteExtensionOffset = 4;

// The searches below over bytes known to lie inside the table: the same
// steps as through the stream, without a bounds check at every read.
uint32_t coverageInBytes(const uint8_t* table, uint32_t format, uint32_t count, uint32_t glyph) {
    if (format == 1) {
        uint32_t lo = 0, hi = count;
        while (lo < hi) {
            uint32_t mid = (lo + hi) / 2;
            uint32_t g = bigEndian16(table + 4 + 2 * mid);
            if (g == glyph)
                return mid;
            if (g < glyph)
                lo = mid + 1;
            else
                hi = mid;
        }
        return kNotCovered;
    }
    uint32_t lo = 0, hi = count;
    while (lo < hi) {
        uint32_t mid = (lo + hi) / 2;
        const uint8_t* at = table + 4 + 6 * mid;
        uint32_t start = bigEndian16(at), end = bigEndian16(at + 2);
        if (glyph < start)
            hi = mid;
        else if (glyph > end)
            lo = mid + 1;
        else
            return (glyph - start + bigEndian16(at + 4)) & 0xFFFF;
    }
    return kNotCovered;
}

uint32_t classInRanges(const uint8_t* table, uint32_t count, uint32_t glyph) {
    uint32_t lo = 0, hi = count;
    while (lo < hi) {
        uint32_t mid = (lo + hi) / 2;
        const uint8_t* at = table + 4 + 6 * mid;
        uint32_t start = bigEndian16(at), end = bigEndian16(at + 2);
        if (glyph < start)
            hi = mid;
        else if (glyph > end)
            lo = mid + 1;
        else
            return bigEndian16(at + 4);
    }
    return 0;
}

}  // namespace

uint32_t coverageIndex(TableStream* s, FontError* err, uint32_t glyph, uint32_t offset) {
    if (const uint8_t* head = tableBytes(s, offset, 4)) {
        uint32_t format = bigEndian16(head), count = bigEndian16(head + 2);
        if ((format == 1 && tableBytes(s, offset, 4 + 2 * uint64_t(count))) ||
            (format == 2 && tableBytes(s, offset, 4 + 6 * uint64_t(count))))
            return coverageInBytes(head, format, count, glyph);
    }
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
    if (const uint8_t* head = tableBytes(s, offset, 6)) {
        uint32_t format = bigEndian16(head);
        if (format == 1) {
            uint32_t start = bigEndian16(head + 2), count = bigEndian16(head + 4);
            if (glyph < start || glyph - start >= count)
                return 0;
            if (const uint8_t* value = tableBytes(s, offset + 6 + 2 * (glyph - start), 2))
                return bigEndian16(value);
        } else if (format == 2) {
            uint32_t count = bigEndian16(head + 2);
            if (tableBytes(s, offset, 4 + 6 * uint64_t(count)))
                return classInRanges(head, count, glyph);
        }
    }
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

uint32_t extensionSubtable(TableStream* stream, FontError* err, uint32_t extension) {
    const uint32_t offset = stream->readU32(stream, err, extension + 4);
    if (*err)
        return 0;
    if (uint64_t(extension) + offset >= uint64_t(stream->length(stream))) {
        setStatus(err, kFontKindMalformed, kFontModuleLayout, kSiteExtensionOffset);
        return 0;
    }
    return extension + offset;
}

uint32_t firstInputCoverage(TableStream* stream, FontError* err, uint32_t subtable, bool chaining) {
    uint32_t at = subtable + 2;
    if (chaining)
        at += 2 + 2 * tableU16(stream, err, at);  // past the backtrack coverages
    if (!tableU16(stream, err, at))
        return 0;
    return subtable + tableU16(stream, err, at + (chaining ? 2 : 4));
}

uint32_t valueRecordSize(uint32_t valueFormat) {
    // Set bits of a nibble: std::popcount is a library call on targets
    // without a population count instruction, and this runs per pair.
    static constexpr uint8_t kBits[16] = {0, 1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4};
    return 2 * uint32_t(kBits[valueFormat & 0xF] + kBits[(valueFormat >> 4) & 0xF]);
}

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
