// GSUB, GPOS and GDEF tables written in tests: nodes of big-endian fields
// whose offsets point at child nodes laid out after them (offsets relative
// to the node that holds them, as the layout tables define).
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "tests/text/engine/support/SfntBuilder.h"

namespace sfnttest {

struct Node {
    Bytes bytes;
    std::vector<Node> children;
    std::vector<std::pair<size_t, bool>> slots;  // where each child's offset goes, and whether 32-bit

    Node& u16(uint32_t v) {
        bytes.push_back(uint8_t(v >> 8));
        bytes.push_back(uint8_t(v));
        return *this;
    }
    Node& s16(int32_t v) { return u16(uint32_t(v) & 0xFFFF); }
    Node& u32(uint32_t v) { return u16(v >> 16).u16(v); }
    Node& tag(const char* t) { return u16((uint32_t(uint8_t(t[0])) << 8) | uint8_t(t[1])).u16((uint32_t(uint8_t(t[2])) << 8) | uint8_t(t[3])); }
    Node& u16s(std::initializer_list<uint32_t> values) {
        for (uint32_t v : values)
            u16(v);
        return *this;
    }
    Node& off16(const Node& child) {
        children.push_back(child);
        slots.push_back({bytes.size(), false});
        return u16(0);
    }
    Node& off32(const Node& child) {
        children.push_back(child);
        slots.push_back({bytes.size(), true});
        return u32(0);
    }
    Bytes build() const {
        Bytes out = bytes;
        for (size_t i = 0; i < children.size(); ++i) {
            size_t at = out.size(), slot = slots[i].first;
            Bytes child = children[i].build();
            out.insert(out.end(), child.begin(), child.end());
            if (slots[i].second) {
                out[slot] = uint8_t(at >> 24), out[slot + 1] = uint8_t(at >> 16);
                out[slot + 2] = uint8_t(at >> 8), out[slot + 3] = uint8_t(at);
            } else {
                out[slot] = uint8_t(at >> 8), out[slot + 1] = uint8_t(at);
            }
        }
        return out;
    }
};

inline Node coverage(std::vector<uint32_t> glyphs) {
    Node n;
    n.u16(1).u16(uint32_t(glyphs.size()));
    for (uint32_t g : glyphs)
        n.u16(g);
    return n;
}

struct ClassRange {
    uint32_t start, end, glyphClass;
};
inline Node classDef(std::vector<ClassRange> ranges) {
    Node n;
    n.u16(2).u16(uint32_t(ranges.size()));
    for (const ClassRange& r : ranges)
        n.u16(r.start).u16(r.end).u16(r.glyphClass);
    return n;
}

// A format 1 single substitution adding `delta` to the covered glyphs.
inline Node singleSubst(std::vector<uint32_t> glyphs, int32_t delta) {
    return Node().u16(1).off16(coverage(glyphs)).s16(delta);
}

inline Node anchorTable(int32_t x, int32_t y) { return Node().u16(1).s16(x).s16(y); }

inline Node lookup(uint32_t type, uint32_t flag, std::vector<Node> subtables, int32_t markSet = -1) {
    Node n;
    n.u16(type).u16(flag).u16(uint32_t(subtables.size()));
    for (const Node& s : subtables)
        n.off16(s);
    if (markSet >= 0)
        n.u16(uint32_t(markSet));
    return n;
}

struct LangSysSpec {
    std::string tag;  // "" for the default language system
    std::vector<uint32_t> features;
    uint32_t required = 0xFFFF;
};
struct ScriptSpec {
    std::string tag;
    std::vector<LangSysSpec> languages;
};
struct FeatureSpec {
    std::string tag;
    std::vector<uint32_t> lookups;
};

inline Node langSys(const LangSysSpec& spec) {
    Node n;
    n.u16(0).u16(spec.required).u16(uint32_t(spec.features.size()));
    for (uint32_t f : spec.features)
        n.u16(f);
    return n;
}

// A GSUB or GPOS table of scripts, features and lookups.
inline Bytes layoutTable(const std::vector<ScriptSpec>& scripts, const std::vector<FeatureSpec>& features,
                         const std::vector<Node>& lookups) {
    Node scriptList;
    scriptList.u16(uint32_t(scripts.size()));
    for (const ScriptSpec& s : scripts) {
        Node script;
        const LangSysSpec* dflt = nullptr;
        std::vector<const LangSysSpec*> named;
        for (const LangSysSpec& l : s.languages)
            (l.tag.empty() ? dflt : named.emplace_back()) = &l;
        if (dflt)
            script.off16(langSys(*dflt));
        else
            script.u16(0);
        script.u16(uint32_t(named.size()));
        for (const LangSysSpec* l : named)
            script.tag(l->tag.c_str()).off16(langSys(*l));
        scriptList.tag(s.tag.c_str()).off16(script);
    }
    Node featureList;
    featureList.u16(uint32_t(features.size()));
    for (const FeatureSpec& f : features) {
        Node feature;
        feature.u16(0).u16(uint32_t(f.lookups.size()));
        for (uint32_t l : f.lookups)
            feature.u16(l);
        featureList.tag(f.tag.c_str()).off16(feature);
    }
    Node lookupList;
    lookupList.u16(uint32_t(lookups.size()));
    for (const Node& l : lookups)
        lookupList.off16(l);
    Node table;
    table.u32(0x00010000).off16(scriptList).off16(featureList).off16(lookupList);
    return table.build();
}

// A GDEF table: glyph classes, mark attachment classes, mark glyph sets
// (each a list of glyphs) and ligature carets (format 1 values).
inline Bytes gdefTable(std::vector<ClassRange> glyphClasses, std::vector<ClassRange> attachClasses = {},
                       std::vector<std::vector<uint32_t>> markSets = {},
                       std::vector<std::pair<uint32_t, std::vector<int32_t>>> carets = {}) {
    Node table;
    table.u32(0x00010002);
    if (glyphClasses.empty())
        table.u16(0);
    else
        table.off16(classDef(glyphClasses));
    table.u16(0);  // attachment points
    if (carets.empty()) {
        table.u16(0);
    } else {
        Node list;
        std::vector<uint32_t> glyphs;
        for (auto& c : carets)
            glyphs.push_back(c.first);
        list.off16(coverage(glyphs)).u16(uint32_t(carets.size()));
        for (auto& c : carets) {
            Node lig;
            lig.u16(uint32_t(c.second.size()));
            for (int32_t v : c.second)
                lig.off16(Node().u16(1).s16(v));
            list.off16(lig);
        }
        table.off16(list);
    }
    if (attachClasses.empty())
        table.u16(0);
    else
        table.off16(classDef(attachClasses));
    if (markSets.empty()) {
        table.u16(0);
    } else {
        Node sets;
        sets.u16(1).u16(uint32_t(markSets.size()));
        for (auto& s : markSets)
            sets.off32(coverage(s));
        table.off16(sets);
    }
    return table.build();
}

}  // namespace sfnttest
