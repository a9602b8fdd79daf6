// Big-endian reads of the CFF data, relative to its start; past the table's
// end they give 0 and kind 6.
#pragma once

#include "text/engine/cff/CFFFont.h"

inline uint32_t cffU8(CFFFont* f, uint32_t at) {
    return f->cursor.stream->readU8(f->cursor.stream, f->err, f->cursor.base + at);
}
inline uint32_t cffU16(CFFFont* f, uint32_t at) {
    return f->cursor.stream->readU16(f->cursor.stream, f->err, f->cursor.base + at);
}
inline uint32_t cffU32(CFFFont* f, uint32_t at) {
    return f->cursor.stream->readU32(f->cursor.stream, f->err, f->cursor.base + at);
}
// A 1- to 4-byte offset.
inline uint32_t cffOffset(CFFFont* f, uint32_t at, uint32_t size) {
    uint32_t v = 0;
    for (uint32_t i = 0; i < size; ++i)
        v = (v << 8) | cffU8(f, at + i);
    return v;
}
