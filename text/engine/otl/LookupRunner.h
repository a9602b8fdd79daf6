// Running a LookupSet over a range of a glyph run: which glyphs a lookup's
// flags make it ignore, the dispatch of each subtable to its handler, and
// the range bounds kept right while substitutions change the glyph count.
// Context rules call back in for their nested lookups, bounded in depth
// and in number so that no table can make a call endless.
#pragma once

#include <cstdint>

#include "text/engine/font/TableStream.h"
#include "text/engine/otl/FeatureSelection.h"
#include "text/engine/otl/LayoutTables.h"

struct GlyphRun;
struct SfntFont;

// The caller's say over a change: a veto given the element positions
// about to change and the request positions of the features asking (false
// refuses), and whether every lookup's context is the cluster of the
// element it applies at rather than the whole range: a syllable's
// presentation forms never reach into the next syllable or word.
struct FeatureFilter {
    bool (*accept)(void* object, GlyphRun* run, const int32_t* positions, int32_t positionCount,
                   const uint16_t* requests, int32_t requestCount);
    void* object;
    bool withinClusters = false;
};

using FontToolCheck = int (*)(SfntFont* font);

// Nested lookups stop at this depth, and one call applies at most
// max(kMinNestedLookups, kNestedLookupsPerStep x range length x lookups)
// of them. The pass itself tries each lookup once at each element, so
// what a font can cost beyond that is the nesting: a context rule whose
// records name itself again multiplies at every level. Bounding the
// nested lookups by the pass's own steps keeps a looping font within a
// fixed multiple of the pass and never cuts a well-formed font's lookups
// short, whatever the length of the run.
constexpr int32_t kMaxLookupNesting = 64;
constexpr int64_t kMinNestedLookups = 1024;
constexpr int64_t kNestedLookupsPerStep = 16;

// The GDEF glyph class and mark attachment class of recently asked glyphs:
// the flags of every lookup ask them again at every element.
struct GlyphPropertyCache {
    static constexpr uint32_t kSize = 256;
    struct Entry {
        uint16_t glyphPlusOne;  // 0 when empty
        uint8_t glyphClass;
        uint8_t markClassPlusOne;  // 0 until asked
    };
    Entry entries[kSize];
};

struct LookupContext {
    GlyphRun* run;
    const FeatureFilter* filter;
    uint32_t tableTag;
    TableStream* table;
    FontError* err;
    TableStream* gdef;
    const GlyphClassCache* classCache;
    FontToolCheck fontToolCheck;
    SfntFont* font;
    int32_t position;
    uint32_t coverageIndex;
    int32_t contextStart, contextEnd;
    int32_t applicationStart, applicationEnd;
    uint32_t subtable;
    uint32_t lookupFlag;
    uint32_t markFilteringSet;
    const uint16_t* requests;
    int32_t requestCount;
    FontAllocator* allocator;
    int32_t depth;
    int64_t* nestedLeft;             // nested lookups this call may still apply
    GlyphPropertyCache* properties;  // null: every question reads GDEF
};

struct LookupResult {
    bool applied;
    int32_t next;
    int32_t delta;
};

constexpr uint32_t kTagGsub = sfntTag("GSUB");
constexpr uint32_t kTagGpos = sfntTag("GPOS");

inline LookupResult lookupNotApplied(const LookupContext* c) { return {false, c->position + 1, 0}; }

int32_t applyLookups(FontAllocator* allocator, FontError* err, GlyphRun* run, uint32_t tableTag, TableStream* table,
                     TableStream* gdef, const GlyphClassCache* cache, const LookupSet* set, int32_t contextStart,
                     int32_t contextEnd, int32_t first, int32_t end, const FeatureFilter* filter,
                     FontToolCheck fontToolCheck, SfntFont* font);
bool isGlyphSkipped(const LookupContext* c, int32_t position);
LookupResult applySubtable(LookupContext* c, uint32_t lookupType);
// Tries a lookup's subtables at c->position (flags and filtering set taken
// from the lookup); the first that applies wins.
LookupResult applyLookupAt(LookupContext* c, uint32_t lookup);
uint32_t glyphClass(const LookupContext* c, uint32_t glyph);
bool filterAccepts(const LookupContext* c, const int32_t* positions, int32_t count);

// The handlers, by table and type (subtable at c->subtable, coverage index
// found unless noted).
LookupResult gsubSingle(LookupContext* c, uint32_t format);
LookupResult gsubMultiple(LookupContext* c);
LookupResult gsubAlternate(LookupContext* c);
LookupResult gsubLigature(LookupContext* c);
LookupResult contextRules(LookupContext* c, uint32_t format);       // format 3 finds its own coverage
LookupResult chainContextRules(LookupContext* c, uint32_t format);  // likewise
LookupResult gposSingle(LookupContext* c, uint32_t format);
LookupResult gposPair(LookupContext* c, uint32_t format);
LookupResult gposCursive(LookupContext* c);
LookupResult gposMarkAttachment(LookupContext* c, uint32_t type);
