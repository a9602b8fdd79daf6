// CFF tables written in tests: INDEXes, DICT operands and operators, and
// whole fonts (plain or CID-keyed) whose offsets are filled in for them.
#pragma once

#include <string>
#include <vector>

#include "tests/text/engine/support/SfntBuilder.h"

namespace sfnttest {

inline Bytes cffIndex(const std::vector<Bytes>& items) {
    TableWriter t;
    t.u16(uint32_t(items.size()));
    if (items.empty())
        return t.bytes;
    t.u8(4);
    uint32_t offset = 1;
    t.u32(offset);
    for (const Bytes& item : items)
        t.u32(offset += uint32_t(item.size()));
    for (const Bytes& item : items)
        t.bytes.insert(t.bytes.end(), item.begin(), item.end());
    return t.bytes;
}

// DICT pieces: a 5-byte integer (so sizes never depend on values), a real
// written as its decimal text, and operators.
inline Bytes dictInt(int32_t v) {
    TableWriter t;
    t.u8(29).u32(uint32_t(v));
    return t.bytes;
}
inline Bytes dictReal(const std::string& text) {
    std::vector<uint8_t> nibbles;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c >= '0' && c <= '9')
            nibbles.push_back(uint8_t(c - '0'));
        else if (c == '.')
            nibbles.push_back(0xA);
        else if (c == '-' && i == 0)
            nibbles.push_back(0xE);
        else if (c == 'E' && i + 1 < text.size() && text[i + 1] == '-')
            nibbles.push_back(0xC), ++i;
        else if (c == 'E')
            nibbles.push_back(0xB);
    }
    nibbles.push_back(0xF);
    if (nibbles.size() % 2)
        nibbles.push_back(0xF);
    Bytes out{30};
    for (size_t i = 0; i < nibbles.size(); i += 2)
        out.push_back(uint8_t(nibbles[i] << 4 | nibbles[i + 1]));
    return out;
}
inline Bytes dictOp(uint32_t op) { return op >= 1200 ? Bytes{12, uint8_t(op - 1200)} : Bytes{uint8_t(op)}; }
inline Bytes cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

struct CFFSpec {
    int32_t nameCount = 1;
    uint32_t major = 1;
    Bytes topExtra = {};  // more Top DICT entries
    bool charStrings = true;
    int32_t glyphCount = 10;
    Bytes privateDict = {};  // plain fonts
    bool cid = false;
    std::vector<Bytes> fdPrivates = {};  // one Font DICT each
    Bytes fdSelect = {};
    std::vector<Bytes> programs = {};  // the glyphs' programs, else endchar each
    std::vector<Bytes> localSubrs = {};   // after the Private DICT of a plain font
};

inline Bytes cffFont(const CFFSpec& spec) {
    std::vector<Bytes> names(size_t(spec.nameCount), Bytes{'T', 'e', 's', 't'});
    std::vector<Bytes> glyphs(size_t(spec.glyphCount), Bytes{14});  // endchar
    Bytes charStrings = cffIndex(spec.programs.empty() ? glyphs : spec.programs);
    Bytes privateDict = spec.privateDict;
    if (!spec.localSubrs.empty())
        privateDict = cat({privateDict, dictInt(int32_t(privateDict.size() + 6)), dictOp(19)});
    Bytes subrs = spec.localSubrs.empty() ? Bytes{} : cffIndex(spec.localSubrs);
    auto top = [&](uint32_t charStringsAt, uint32_t privateAt, uint32_t fdSelectAt, uint32_t fdArrayAt) {
        Bytes d;
        if (spec.cid)
            d = cat({d, dictInt(0), dictInt(0), dictInt(0), dictOp(1230)});
        d = cat({d, spec.topExtra});
        if (spec.charStrings)
            d = cat({d, dictInt(int32_t(charStringsAt)), dictOp(17)});
        if (spec.cid)
            d = cat({d, dictInt(int32_t(fdSelectAt)), dictOp(1237), dictInt(int32_t(fdArrayAt)), dictOp(1236)});
        else if (!privateDict.empty())
            d = cat({d, dictInt(int32_t(privateDict.size())), dictInt(int32_t(privateAt)), dictOp(18)});
        return d;
    };
    auto fontDicts = [&](uint32_t privatesAt) {
        std::vector<Bytes> dicts;
        for (const Bytes& p : spec.fdPrivates) {
            dicts.push_back(cat({dictInt(int32_t(p.size())), dictInt(int32_t(privatesAt)), dictOp(18)}));
            privatesAt += uint32_t(p.size());
        }
        return dicts;
    };
    Bytes head{uint8_t(spec.major), 0, 4, 4};
    Bytes nameIndex = cffIndex(names);
    size_t topSize = cffIndex({top(0, 0, 0, 0)}).size();
    uint32_t charStringsAt = uint32_t(head.size() + nameIndex.size() + topSize + 2 + 2);
    uint32_t privateAt = charStringsAt + uint32_t(charStrings.size());
    uint32_t fdSelectAt = privateAt + uint32_t(privateDict.size() + subrs.size());
    uint32_t fdArrayAt = fdSelectAt + uint32_t(spec.fdSelect.size());
    uint32_t privatesAt = fdArrayAt + uint32_t(cffIndex(fontDicts(0)).size());
    Bytes out = cat({head, nameIndex, cffIndex({top(charStringsAt, privateAt, fdSelectAt, fdArrayAt)}), cffIndex({}),
                     cffIndex({}), charStrings, privateDict, subrs, spec.fdSelect, cffIndex(fontDicts(privatesAt))});
    for (const Bytes& p : spec.fdPrivates)
        out = cat({out, p});
    return out;
}

}  // namespace sfnttest
