// Character maps: the cmap table's encoding records, one subtable of a
// supported format (0, 2, 4, 6, 8, 10, 12) locked for lookups, and the
// Unicode variation sequences of a format 14 subtable. Lookups read only
// inside the subtable's locked range.
#pragma once

#include <cstdint>

#include "text/engine/font/TableStream.h"

struct CmapRecord {
    uint32_t offset;  // from the start of the cmap table
    uint32_t format;
};

struct CmapTable {
    FontAllocator* allocator;
    TableStream* stream;  // the cmap table, not owned
    uint32_t numTables;
    CmapRecord* records;
};

struct CmapEncoding {
    int32_t index;  // -1 when the table has no such record
    uint32_t platform;
    uint32_t encoding;
};

struct CmapSubtable;
using CmapLookup = uint32_t (*)(CmapSubtable* subtable, FontError* err, uint32_t character);

struct CmapSubtable {
    CmapLookup lookup;
    TableRange range;
    TableStream* bytes;  // a buffer stream over the range
    // Format 4 and 12: count, last index starting at or below 127, last at
    // or below 255. Format 6 and 10: first code and count. Format 8: count.
    uint32_t values[3];
    // Recent answers, (character + 1) << 16 | glyph, 0 when unused: text
    // asks the same few characters again and again, and the searches of
    // the larger formats cost a dozen reads each.
    static constexpr uint32_t kMemoSize = 128;
    uint64_t memo[kMemoSize];
};

struct VariationSubtable {
    TableRange range;
    TableStream* bytes;
};

// Called for each selector that has a variation of the character: its glyph
// and whether it is the default (the character's own glyph). 0 ends the walk.
using VariationCallback = int (*)(void* context, uint32_t selector, uint32_t glyph, int isDefault);

CmapTable* createCmapTable(FontAllocator* allocator, FontError* err, TableStream* stream);
void destroyCmapTable(CmapTable* table);
// The last record with the platform and encoding wins.
void findCmapEncoding(CmapEncoding* out, CmapTable* table, FontError* err, uint32_t platformId,
                      uint32_t encodingId);

CmapSubtable* createCmapSubtable(CmapTable* table, FontError* err, int32_t index);
void destroyCmapSubtable(CmapTable* table, CmapSubtable* subtable);
// The glyph of a character, 0 when it is not mapped.
uint32_t cmapLookup(CmapSubtable* subtable, FontError* err, uint32_t character);

// Null without error unless the record is of format 14.
VariationSubtable* createVariationSubtable(CmapTable* table, FontError* err, int32_t index);
void destroyVariationSubtable(CmapTable* table, VariationSubtable* variations);
uint32_t variationGlyph(VariationSubtable* variations, FontError* err, CmapSubtable* chosen, uint32_t character,
                        uint32_t selector);
void forEachVariationSelector(VariationSubtable* variations, FontError* err, CmapSubtable* chosen,
                              uint32_t character, VariationCallback callback, void* context);
