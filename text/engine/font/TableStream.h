// TableStream: one sfnt table read through bounds-checked big-endian
// accessors. Every parser of the engine reads font bytes only through these,
// so a read past a table's end fails (kind 6 in the error word, value 0) and
// never touches memory outside the table. The bytes are fetched from the
// source on first use and may be dropped again (`reset`) under memory
// pressure; a locked range pins a slice for direct access.
#pragma once

#include <cstdint>

#include "text/engine/layout/FontError.h"

struct FontSource;

// Four-character tags as integers, first character most significant.
constexpr uint32_t sfntTag(const char (&text)[5]) {
    return (uint32_t(uint8_t(text[0])) << 24) | (uint32_t(uint8_t(text[1])) << 16) |
           (uint32_t(uint8_t(text[2])) << 8) | uint32_t(uint8_t(text[3]));
}

// A caller-owned slice of a table: `length` in is the wanted size (-1 = to
// the table's end), out the granted size; `lockToken` is non-zero while
// the slice is locked.
struct TableRange {
    const uint8_t* pointer;
    int32_t length;
    uint32_t offset;
    int32_t lockToken;
};

struct TableStream {
    void (*destroy)(TableStream* stream);
    uint32_t (*readU8)(TableStream* stream, FontError* err, uint32_t offset);
    int32_t (*readS8)(TableStream* stream, FontError* err, uint32_t offset);
    uint32_t (*readU16)(TableStream* stream, FontError* err, uint32_t offset);
    int32_t (*readS16)(TableStream* stream, FontError* err, uint32_t offset);
    uint32_t (*readU24)(TableStream* stream, FontError* err, uint32_t offset);
    uint32_t (*readU32)(TableStream* stream, FontError* err, uint32_t offset);
    int32_t (*readS32)(TableStream* stream, FontError* err, uint32_t offset);
    int32_t (*lockRange)(TableStream* stream, FontError* err, TableRange* range);
    void (*unlockRange)(TableStream* stream, TableRange* range);
    TableStream* (*reset)(TableStream* stream);  // null for a buffer stream
    uint32_t (*length)(TableStream* stream);

    FontSource* source;  // null for a buffer stream
    int32_t fontIndex;
    uint32_t tag;
    FontAllocator* allocator;
    const uint8_t* data;  // null until loaded
    int64_t tableLength;  // -1 until known
    int32_t lockCount;
};

// A stream over one table of the source; null without error when the source
// has no such table (an absent table is normal).
TableStream* openSourceTable(FontAllocator* allocator, FontError* err, FontSource* source, int32_t fontIndex,
                             uint32_t tag);
// A stream over bytes the caller keeps alive (a cmap subtable's locked
// range); a negative length is kind 3.
TableStream* createBufferStream(FontAllocator* allocator, FontError* err, const uint8_t* pointer, int32_t length,
                                int32_t reserved);

// `base + delta` as a table offset, or false when the sum passes 32 bits:
// no table reaches that far, and a wrapped sum would land back inside one.
inline bool tableOffset(uint64_t base, uint64_t delta, uint32_t* out) {
    if (base + delta > UINT32_MAX)
        return false;
    *out = uint32_t(base + delta);
    return true;
}

// Destroys a stream, accepting null.
inline void destroyTableStream(TableStream* stream) {
    if (stream)
        stream->destroy(stream);
}
