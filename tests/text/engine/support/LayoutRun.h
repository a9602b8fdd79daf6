// Running written layout tables over glyph runs in tests: a run of glyph
// ids (a leading '+' on none, all start clusters unless listed as
// continuing), and one call through selection, collection and the runner.
#pragma once

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "tests/text/engine/support/LayoutBuilder.h"
#include "text/engine/layout/GlyphRun.h"
#include "text/engine/otl/FeatureSelection.h"
#include "text/engine/otl/LookupRunner.h"

namespace sfnttest {

inline uint32_t tagOf(const char* t) {
    return (uint32_t(uint8_t(t[0])) << 24) | (uint32_t(uint8_t(t[1])) << 16) | (uint32_t(uint8_t(t[2])) << 8) |
           uint32_t(uint8_t(t[3]));
}

inline int32_t oneUnit(const uint16_t*, size_t* position, size_t) {
    ++*position;
    return 'x';
}

// A run of glyphs; the positions in `continuing` do not start a cluster.
inline GlyphRun* glyphRun(FontError* err, std::vector<uint32_t> glyphs, std::set<int32_t> continuing = {}) {
    GlyphRun* run = GlyphRun::create(mallocFontAllocator(), err, 0);
    std::vector<uint16_t> text(glyphs.size(), 'x');
    run->appendText(text.data(), 0, text.size(), oneUnit, 0);
    for (int32_t i = 0; i < run->len; ++i) {
        run->setCode(i, glyphs[size_t(i)]);
        run->setKind(i, kElementGlyph);
        if (!continuing.count(i))
            run->setPosition(i, run->position(i) | kBoundaryClusterStart);
    }
    return run;
}

inline std::vector<uint32_t> codesOf(const GlyphRun* run) {
    std::vector<uint32_t> out;
    for (int32_t i = 0; i < run->len; ++i)
        out.push_back(run->code(i));
    return out;
}

struct LayoutCall {
    explicit LayoutCall(Bytes table, Bytes gdef = {}, uint32_t tableTag = tagOf("GSUB"),
                        const FeatureFilter* filter = nullptr)
        : table(std::move(table)), gdef(std::move(gdef)), tableTag(tableTag), filter(filter) {}

    Bytes table;
    Bytes gdef;
    uint32_t tableTag;
    const FeatureFilter* filter;
    FontToolCheck toolCheck = nullptr;
    int32_t contextEnd = -1;  // -1: the run's end

    // Runs the requested features over the whole run with script "latn";
    // the new end.
    int32_t run(FontError* err, GlyphRun* glyphs, std::vector<std::string> features) {
        FontAllocator* allocator = mallocFontAllocator();
        TableStream* t = createBufferStream(allocator, err, table.data(), int32_t(table.size()), 0);
        TableStream* g = gdef.empty() ? nullptr : createBufferStream(allocator, err, gdef.data(), int32_t(gdef.size()), 0);
        std::vector<uint32_t> tags;
        for (const std::string& f : features)
            tags.push_back(tagOf(f.c_str()));
        FeatureSelection* selection = selectFeatures(allocator, err, t, tagOf("latn"), tagOf("dflt"), false);
        LookupSet* set = collectLookups(allocator, err, t, selection, tags.data(), uint32_t(tags.size()));
        GlyphClassCache* cache = createGlyphClassCache(allocator, err, g);
        int32_t end = applyLookups(allocator, err, glyphs, tableTag, t, g, cache, set, 0,
                                   contextEnd < 0 ? glyphs->len : contextEnd, 0, glyphs->len, filter, toolCheck,
                                   nullptr);
        freeGlyphClassCache(allocator, cache);
        freeLookupSet(allocator, set);
        freeFeatureSelection(selection);
        destroyTableStream(g);
        destroyTableStream(t);
        return end;
    }
};

// One script "latn" whose default language system has every feature.
inline Bytes simpleLayout(const std::vector<FeatureSpec>& features, const std::vector<Node>& lookups) {
    std::vector<uint32_t> all;
    for (uint32_t i = 0; i < features.size(); ++i)
        all.push_back(i);
    return layoutTable({{"latn", {{"", all}}}}, features, lookups);
}

}  // namespace sfnttest
