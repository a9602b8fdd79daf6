// The font-level OpenType layout entry points over the kept GSUB, GPOS and
// GDEF tables.
#include "text/engine/otl/FontLayout.h"

#include "text/engine/font/NameTable.h"
#include "text/engine/font/SfntFont.h"
#include "text/engine/layout/GlyphRun.h"

namespace {

enum FontLayoutSite : uint32_t {
    kSiteHasLookupsArgs = 70,
    kSiteApplyArgs = 71,
    kSiteCaretFormat = 72,
};

TableStream* layoutTable(const SfntFont* font, uint32_t tableTag) {
    return fontTable(font, tableTag == kTagGsub ? kKeptGsub : kKeptGpos);
}

bool requestsVert(const uint32_t* features, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i)
        if (features[i] == sfntTag("vert"))
            return true;
    return false;
}

}  // namespace

bool fontHasScript(FontError* err, SfntFont* font, bool isGSUB, uint32_t scriptTag) {
    TableStream* t = layoutTable(font, isGSUB ? kTagGsub : kTagGpos);
    if (!t)
        return false;
    uint32_t list = t->readU16(t, err, 4);
    if (!list)
        return false;
    uint32_t count = t->readU16(t, err, list);
    for (uint32_t i = 0; i < count && !*err; ++i)
        if (t->readU32(t, err, list + 2 + 6 * i) == scriptTag)
            return true;
    return false;
}

bool fontHasFeatureLookups(SfntFont* font, FontError* err, uint32_t tableTag, uint32_t scriptTag,
                           uint32_t languageTag, const uint32_t* features, uint32_t count) {
    if ((tableTag != kTagGsub && tableTag != kTagGpos) || count == 0) {
        setStatus(err, kFontKindBadArgument, kFontModuleFont, kSiteHasLookupsArgs);
        return false;
    }
    TableStream* t = layoutTable(font, tableTag);
    if (!t)
        return false;
    FeatureSelection* selection = selectFeatures(font->allocator, err, t, scriptTag, languageTag, false);
    if (!selection)
        return false;
    LookupSet* set = collectLookups(font->allocator, err, t, selection, features, count);
    bool any = set && !*err && lookupSetNotEmpty(err, set);
    freeLookupSet(font->allocator, set);
    freeFeatureSelection(selection);
    return any;
}

int32_t fontApplyFeatures(SfntFont* font, uint32_t tableTag, uint32_t scriptTag, uint32_t languageTag,
                          const uint32_t* features, uint32_t count, GlyphRun* run, int32_t contextStart,
                          int32_t contextEnd, int32_t first, int32_t end, const FeatureFilter* filter) {
    FontError* err = &run->status;
    if (*err)
        return end;
    if (tableTag != kTagGsub && tableTag != kTagGpos) {
        setStatus(err, kFontKindBadArgument, kFontModuleFont, kSiteApplyArgs);
        return end;
    }
    TableStream* t = layoutTable(font, tableTag);
    if (!t || count == 0)
        return end;
    FontAllocator* allocator = run->allocator;
    bool vertFallback = tableTag == kTagGsub && !fontIsCFF(font) && requestsVert(features, count);
    FeatureSelection* selection = selectFeatures(allocator, err, t, scriptTag, languageTag, vertFallback);
    LookupSet* set = selection && !*err ? collectLookups(allocator, err, t, selection, features, count) : nullptr;
    if (set && !*err && set->count) {
        TableStream* gdef = fontTable(font, kKeptGdef);
        GlyphClassCache* cache = createGlyphClassCache(allocator, err, gdef);
        if (!*err)
            end = applyLookups(allocator, err, run, tableTag, t, gdef, cache, set, contextStart, contextEnd, first, end,
                               filter, tableTag == kTagGsub ? isFontToolBuild : nullptr, font);
        freeGlyphClassCache(allocator, cache);
    }
    freeLookupSet(allocator, set);
    freeFeatureSelection(selection);
    return end;
}

int32_t fontLigatureCarets(FontError* err, SfntFont* font, uint32_t glyph, int32_t* values, int32_t capacity) {
    TableStream* g = fontTable(font, kKeptGdef);
    if (!g)
        return 0;
    int32_t count = 0;
    uint32_t list = g->readU16(g, err, 8);
    if (list && g->readU16(g, err, list + 2)) {
        uint32_t index = coverageIndex(g, err, glyph, list + g->readU16(g, err, list));
        if (index != kNotCovered && index < g->readU16(g, err, list + 2)) {
            uint32_t ligGlyph = list + g->readU16(g, err, list + 4 + 2 * index);
            count = int32_t(g->readU16(g, err, ligGlyph));
            if (count <= capacity)
                for (int32_t k = 0; k < count; ++k) {
                    uint32_t caret = ligGlyph + g->readU16(g, err, ligGlyph + 2 + 2 * uint32_t(k));
                    uint32_t format = g->readU16(g, err, caret);
                    if (format == 1 || format == 3) {
                        values[k] = int32_t(g->readU16(g, err, caret + 2));
                    } else {
                        setStatus(err, kFontKindUnsupported, kFontModuleLayout, kSiteCaretFormat);
                        values[k] = 0;
                    }
                }
        }
    }
    return *err ? -1 : count;
}
