// Big-endian reads of the CFF data, relative to its start; past the table's
// end they give 0 and kind 6.
#pragma once

#include <cstdint>

#include "text/engine/cff/CFFFont.h"

constexpr uint32_t kCFFReadPastThirtyTwoBits = 21;  // a stream site

// Where `at` of the CFF data lies in the stream; a place past 32 bits, which
// no table reaches, is a read past the end (no sum wraps back into the
// data).
inline bool cffStreamOffset(CFFFont* f, uint32_t at, uint32_t* out) {
    const uint64_t offset = uint64_t(f->cursor.base) + at;
    if (offset > UINT32_MAX) {
        setStatus(f->err, kFontKindReadPastEnd, kFontModuleStream, kCFFReadPastThirtyTwoBits);
        return false;
    }
    *out = uint32_t(offset);
    return true;
}
inline uint32_t cffU8(CFFFont* f, uint32_t at) {
    uint32_t offset;
    return cffStreamOffset(f, at, &offset) ? f->cursor.stream->readU8(f->cursor.stream, f->err, offset) : 0;
}
inline uint32_t cffU16(CFFFont* f, uint32_t at) {
    uint32_t offset;
    return cffStreamOffset(f, at, &offset) ? f->cursor.stream->readU16(f->cursor.stream, f->err, offset) : 0;
}
inline uint32_t cffU32(CFFFont* f, uint32_t at) {
    uint32_t offset;
    return cffStreamOffset(f, at, &offset) ? f->cursor.stream->readU32(f->cursor.stream, f->err, offset) : 0;
}
// A 1- to 4-byte offset.
inline uint32_t cffOffset(CFFFont* f, uint32_t at, uint32_t size) {
    uint32_t v = 0;
    for (uint32_t i = 0; i < size; ++i)
        v = (v << 8) | cffU8(f, at + i);
    return v;
}
