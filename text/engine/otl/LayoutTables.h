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
[[gnu::always_inline]] inline uint32_t tableU16(TableStream* stream, FontError* err, uint32_t offset) {
    if (stream->data && int64_t(offset) + 2 <= stream->tableLength) [[likely]]
        return (uint32_t(stream->data[offset]) << 8) | stream->data[offset + 1];
    return stream->readU16(stream, err, offset);
}
[[gnu::always_inline]] inline int32_t tableS16(TableStream* stream, FontError* err, uint32_t offset) {
    if (stream->data && int64_t(offset) + 2 <= stream->tableLength) [[likely]]
        return int16_t((uint16_t(stream->data[offset]) << 8) | stream->data[offset + 1]);
    return stream->readS16(stream, err, offset);
}
// The loaded bytes [offset, offset + size) of the table, or null when they
// are not loaded or not all inside it (the caller then reads through the
// stream, which reports the fault).
inline const uint8_t* tableBytes(const TableStream* stream, uint32_t offset, uint64_t size) {
    return stream->data && uint64_t(offset) + size <= uint64_t(stream->tableLength) && stream->tableLength >= 0
               ? stream->data + offset
               : nullptr;
}
inline uint32_t bigEndian16(const uint8_t* p) { return (uint32_t(p[0]) << 8) | p[1]; }

// The glyph's index in the Coverage table at `offset`, or kNotCovered.
uint32_t coverageIndex(TableStream* stream, FontError* err, uint32_t glyph, uint32_t offset);
// The glyph's class in the ClassDef table at `offset` (0 when not listed).
uint32_t classOf(TableStream* stream, FontError* err, uint32_t glyph, uint32_t offset);
// Bytes of a ValueRecord: two for each of the eight field bits.
uint32_t valueRecordSize(uint32_t valueFormat);
// The subtable an extension subtable at `extension` leads to, through its
// 32-bit offset; 0 with kind 7 when that offset passes the table's end
// (its sum would wrap back into the table).
uint32_t extensionSubtable(TableStream* stream, FontError* err, uint32_t extension);
// The absolute offset of the first input Coverage of a context or chaining
// context subtable of format 3 (0 when it has no input): the glyph a rule
// can start at must be in it.
uint32_t firstInputCoverage(TableStream* stream, FontError* err, uint32_t subtable, bool chaining);

// The first range of a format 2 GlyphClassDef, answered without a search.
struct GlyphClassCache {
    uint32_t start, end, glyphClass;
};
// Null without error when GDEF has no format 2 GlyphClassDef with a range.
GlyphClassCache* createGlyphClassCache(FontAllocator* allocator, FontError* err, TableStream* gdef);
void freeGlyphClassCache(FontAllocator* allocator, GlyphClassCache* cache);
// The GDEF class of a glyph; 0 without GDEF.
uint32_t gdefGlyphClass(TableStream* gdef, const GlyphClassCache* cache, FontError* err, uint32_t glyph);
