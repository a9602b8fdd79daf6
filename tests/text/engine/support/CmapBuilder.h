// cmap subtables and tables for tests.
#pragma once

#include <vector>

#include "tests/text/engine/support/SfntBuilder.h"

namespace sfnttest {

struct Segment {
    uint32_t start, end;
    int32_t delta;
    std::vector<uint32_t> glyphs;  // empty: idRangeOffset 0
};

inline Bytes format4(const std::vector<Segment>& segments) {
    uint32_t n = uint32_t(segments.size());
    TableWriter t;
    t.u16(4).u16(0).u16(0).u16(2 * n).u16(0).u16(0).u16(0);
    for (const Segment& s : segments)
        t.u16(s.end);
    t.u16(0);
    for (const Segment& s : segments)
        t.u16(s.start);
    for (const Segment& s : segments)
        t.s16(s.delta);
    // Glyph arrays follow the idRangeOffset array, in segment order.
    size_t rangeStart = t.size();
    t.zeros(2 * n);
    for (uint32_t i = 0; i < n; ++i) {
        if (segments[i].glyphs.empty())
            continue;
        t.put16(rangeStart + 2 * i, uint32_t(t.size() - (rangeStart + 2 * i)));
        for (uint32_t g : segments[i].glyphs)
            t.u16(g);
    }
    t.put16(2, uint32_t(t.size()));
    return t.bytes;
}

struct Group {
    uint32_t start, end, glyph;
};

inline Bytes format12(const std::vector<Group>& groups) {
    TableWriter t;
    t.u16(12).u16(0).u32(16 + 12 * uint32_t(groups.size())).u32(0).u32(uint32_t(groups.size()));
    for (const Group& g : groups)
        t.u32(g.start).u32(g.end).u32(g.glyph);
    return t.bytes;
}

struct EncodingRecord {
    uint32_t platform, encoding;
    Bytes subtable;
};

inline Bytes cmapTable(const std::vector<EncodingRecord>& records) {
    TableWriter t;
    t.u16(0).u16(uint32_t(records.size()));
    uint32_t offset = 4 + 8 * uint32_t(records.size());
    for (const EncodingRecord& r : records) {
        t.u16(r.platform).u16(r.encoding).u32(offset);
        offset += uint32_t(r.subtable.size());
    }
    for (const EncodingRecord& r : records)
        t.bytes.insert(t.bytes.end(), r.subtable.begin(), r.subtable.end());
    return t.bytes;
}

// Format 14 with one selector: default ranges and explicit mappings.
inline Bytes format14(uint32_t selector, std::vector<std::pair<uint32_t, uint32_t>> defaultRanges,
                      std::vector<std::pair<uint32_t, uint32_t>> mappings) {
    TableWriter t;
    uint32_t defaults = defaultRanges.empty() ? 0 : 21;
    uint32_t specials = mappings.empty() ? 0 : 21 + (defaults ? 4 + 4 * uint32_t(defaultRanges.size()) : 0);
    t.u16(14).u32(0).u32(1).u24(selector).u32(defaults).u32(specials);
    if (defaults) {
        t.u32(uint32_t(defaultRanges.size()));
        for (auto [start, extra] : defaultRanges)
            t.u24(start).u8(extra);
    }
    if (specials) {
        t.u32(uint32_t(mappings.size()));
        for (auto [character, glyph] : mappings)
            t.u24(character).u16(glyph);
    }
    uint32_t length = uint32_t(t.size());
    t.bytes[2] = uint8_t(length >> 24);
    t.bytes[3] = uint8_t(length >> 16);
    t.bytes[4] = uint8_t(length >> 8);
    t.bytes[5] = uint8_t(length);
    return t.bytes;
}

}  // namespace sfnttest
