// Small sfnt fonts and collections assembled in tests: tables from
// big-endian field lists, a directory over them, and the engine's allocator.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "text/engine/font/TableStream.h"

namespace sfnttest {

using Bytes = std::vector<uint8_t>;

// Big-endian fields appended to a table.
struct TableWriter {
    Bytes bytes;
    TableWriter& u8(uint32_t v) {
        bytes.push_back(uint8_t(v));
        return *this;
    }
    TableWriter& u16(uint32_t v) { return u8(v >> 8).u8(v); }
    TableWriter& s16(int32_t v) { return u16(uint32_t(v) & 0xFFFF); }
    TableWriter& u24(uint32_t v) { return u8(v >> 16).u16(v); }
    TableWriter& u32(uint32_t v) { return u16(v >> 16).u16(v); }
    TableWriter& tag(const char* t) { return u8(t[0]).u8(t[1]).u8(t[2]).u8(t[3]); }
    TableWriter& zeros(size_t count) {
        bytes.insert(bytes.end(), count, 0);
        return *this;
    }
    TableWriter& u16s(std::initializer_list<uint32_t> values) {
        for (uint32_t v : values)
            u16(v);
        return *this;
    }
    void put16(size_t at, uint32_t v) {
        bytes[at] = uint8_t(v >> 8);
        bytes[at + 1] = uint8_t(v);
    }
    size_t size() const { return bytes.size(); }
};

struct Table {
    std::string tag;
    Bytes bytes;
};

// One font's directory and tables at `base` within the file; offsets are
// from the file's start, as sfnt requires inside collections too.
inline void appendFont(Bytes& file, const std::vector<Table>& tables, uint32_t version = 0x00010000) {
    size_t base = file.size();
    TableWriter header;
    header.u32(version).u16(uint32_t(tables.size())).u16(0).u16(0).u16(0);
    size_t dataStart = base + 12 + 16 * tables.size();
    Bytes data;
    for (const Table& table : tables) {
        header.tag(table.tag.c_str()).u32(0).u32(uint32_t(dataStart + data.size())).u32(uint32_t(table.bytes.size()));
        data.insert(data.end(), table.bytes.begin(), table.bytes.end());
        while (data.size() % 4)
            data.push_back(0);
    }
    file.insert(file.end(), header.bytes.begin(), header.bytes.end());
    file.insert(file.end(), data.begin(), data.end());
}

inline Bytes sfnt(const std::vector<Table>& tables, uint32_t version = 0x00010000) {
    Bytes file;
    appendFont(file, tables, version);
    return file;
}

inline Bytes collection(const std::vector<std::vector<Table>>& fonts) {
    Bytes file;
    TableWriter header;
    header.tag("ttcf").u32(0x00010000).u32(uint32_t(fonts.size()));
    for (size_t i = 0; i < fonts.size(); ++i)
        header.u32(0);
    file = header.bytes;
    for (size_t i = 0; i < fonts.size(); ++i) {
        uint32_t at = uint32_t(file.size());
        file[12 + 4 * i] = uint8_t(at >> 24);
        file[13 + 4 * i] = uint8_t(at >> 16);
        file[14 + 4 * i] = uint8_t(at >> 8);
        file[15 + 4 * i] = uint8_t(at);
        appendFont(file, fonts[i]);
    }
    return file;
}

}  // namespace sfnttest
