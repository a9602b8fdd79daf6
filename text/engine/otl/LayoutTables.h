// The table readers every OpenType layout lookup shares: Coverage and
// ClassDef tables, the size of a ValueRecord, and the GDEF glyph classes
// with a one-range cache for the common case.
#pragma once

#include <cstdint>

#include "text/engine/font/TableStream.h"

constexpr uint32_t kNotCovered = 0xFFFF;

enum GdefGlyphClass : uint32_t {
    kGdefBase = 1,
    kGdefLigature = 2,
    kGdefMark = 3,
    kGdefComponent = 4,
};

// A big-endian uint16 of the table read in place when its bytes are loaded
// and the read is inside them; otherwise through the stream, which loads
// them or reports the read past the end. The searches of every lookup at
// every glyph read this way.
inline uint32_t tableU16(TableStream* stream, FontError* err, uint32_t offset) {
    if (stream->data && int64_t(offset) + 2 <= stream->tableLength)
        return (uint32_t(stream->data[offset]) << 8) | stream->data[offset + 1];
    return stream->readU16(stream, err, offset);
}

// The glyph's index in the Coverage table at `offset`, or kNotCovered.
uint32_t coverageIndex(TableStream* stream, FontError* err, uint32_t glyph, uint32_t offset);
// The glyph's class in the ClassDef table at `offset` (0 when not listed).
uint32_t classOf(TableStream* stream, FontError* err, uint32_t glyph, uint32_t offset);
// Bytes of a ValueRecord: two for each of the eight field bits.
uint32_t valueRecordSize(uint32_t valueFormat);

// The first range of a format 2 GlyphClassDef, answered without a search.
struct GlyphClassCache {
    uint32_t start, end, glyphClass;
};
// Null without error when GDEF has no format 2 GlyphClassDef with a range.
GlyphClassCache* createGlyphClassCache(FontAllocator* allocator, FontError* err, TableStream* gdef);
void freeGlyphClassCache(FontAllocator* allocator, GlyphClassCache* cache);
// The GDEF class of a glyph; 0 without GDEF.
uint32_t gdefGlyphClass(TableStream* gdef, const GlyphClassCache* cache, FontError* err, uint32_t glyph);
