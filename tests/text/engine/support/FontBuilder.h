// Whole test fonts: the tables a font needs to open, each replaceable.
#pragma once

#include <map>

#include "tests/text/engine/support/CmapBuilder.h"

namespace sfnttest {

inline Bytes headTable(uint32_t unitsPerEm, uint32_t macStyle = 0) {
    TableWriter t;
    t.u16(1).u16(0).u32(0x10000).u32(0).u32(0x5F0F3CF5).u16(0).u16(unitsPerEm).zeros(16);
    t.s16(-100).s16(-200).s16(900).s16(800).u16(macStyle).u16(8).s16(2).s16(0).s16(0);
    return t.bytes;
}

inline Bytes hheaTable(int32_t ascender, int32_t descender, int32_t lineGap, uint32_t metrics) {
    TableWriter t;
    t.u16(1).u16(0).s16(ascender).s16(descender).s16(lineGap).zeros(24).u16(metrics);
    return t.bytes;
}

inline Bytes os2Table(int32_t typoAscender, int32_t typoDescender, int32_t lineGap, uint32_t weight = 400) {
    TableWriter t;
    t.u16(3).s16(500).u16(weight).zeros(62).s16(typoAscender).s16(typoDescender).s16(lineGap).zeros(12);
    t.s16(520).s16(700).zeros(6);
    return t.bytes;
}

inline Bytes basicCmap() {
    return cmapTable({{3, 1, format4({{0x41, 0x43, -0x40, {}}, {0xE9, 0xE9, -0xE5, {}}, {0xFFFF, 0xFFFF, 1, {}}})}});
}

// A TrueType-less font (no outlines) with a head of the given units and a
// cmap mapping A B C to 1 2 3 and é to 4; `tables` adds or replaces.
inline Bytes testFont(std::map<std::string, Bytes> tables, uint32_t unitsPerEm = 2048) {
    tables.emplace("head", headTable(unitsPerEm));
    tables.emplace("cmap", basicCmap());
    std::vector<Table> list;
    for (auto& [tag, bytes] : tables)
        if (!bytes.empty())
            list.push_back({tag, bytes});
    return sfnt(list);
}

}  // namespace sfnttest
