// Choosing what a GSUB or GPOS table runs: the script (falling back to
// "DFLT"), the language system (falling back to the default one), its
// features, and the requested features turned into lookups in lookup-list
// order, each remembering which request asked for it.
#pragma once

#include <cstdint>

#include "text/engine/font/TableStream.h"

struct FeatureEntry {
    uint32_t tag;
    uint16_t lookupCount;
    uint16_t* lookups;  // ascending
};

struct FeatureSelection {
    uint32_t lookupList;  // offset of the LookupList in the table
    uint32_t scriptTag, languageTag;
    uint32_t count;
    FeatureEntry* features;
    FontAllocator* allocator;
};

struct LookupSetEntry {
    uint32_t lookupOffset;  // absolute, in the layout table
    uint16_t lookupIndex;
    uint16_t requestPosition;
};

// Sorted by lookup index; one lookup asked for by several features stands
// once per feature, in adjacent entries, in request order.
struct LookupSet {
    uint32_t count;
    LookupSetEntry* entries;
};

FeatureSelection* selectFeatures(FontAllocator* allocator, FontError* err, TableStream* table, uint32_t scriptTag,
                                 uint32_t languageTag, bool vertFallback);
LookupSet* collectLookups(FontAllocator* allocator, FontError* err, TableStream* table,
                          const FeatureSelection* selection, const uint32_t* features, uint32_t count);
bool lookupSetNotEmpty(FontError* err, const LookupSet* set);
void freeFeatureSelection(FeatureSelection* selection);
void freeLookupSet(FontAllocator* allocator, LookupSet* set);
