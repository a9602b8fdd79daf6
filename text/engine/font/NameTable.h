// The name table: a font's family names for font enumeration, and the check
// of its version string for fonts built with the Brelnix font tool (whose
// chaining-context lookups read backtrack coverages their own way).
#pragma once

#include <cstddef>
#include <cstdint>

#include "text/engine/font/TableStream.h"

struct SfntFont;

struct NameHeader {
    uint32_t count;
    uint32_t stringOffset;
    uint32_t records;  // offset of the first record
};

// Over the whole table locked as one range. Kind 7 when the records do not
// fit the table.
void readNameHeader(FontError* err, const TableRange* range, NameHeader* out);
// The first record with all four ids; null when none (kind 7 when its
// string lies outside the table).
const uint8_t* findNameRecord(const TableRange* range, FontError* err, uint32_t platform, uint32_t encoding,
                              uint32_t language, uint32_t nameId, uint32_t* length);

using NameRecordVisitor = int (*)(uint32_t platform, uint32_t encoding, uint32_t language, uint32_t nameId,
                                  const uint8_t* bytes, uint32_t length, void* context);
// Visits the records of `nameId` (0xFFFF: all) in table order; 0 when the
// visitor stopped the walk.
int forEachNameRecord(FontError* err, const TableRange* range, uint32_t nameId, NameRecordVisitor visitor,
                      void* context);

// UTF-16 big-endian, or one unit per Mac Roman byte; nothing is written when
// `capacity` is short. Returns the unit count.
size_t decodeNameString(const uint8_t* bytes, size_t length, bool macRoman, uint16_t* units, size_t capacity);
uint16_t decodeMacRoman(uint8_t byte);

// Receives family names: 1 to go on, 0 to stop.
struct FamilyNameSink {
    int (*report)(FamilyNameSink* sink, const uint16_t* units, size_t count, int bold, int italic);
};

// Windows English first, the other Windows names next, the Macintosh name
// only when nothing else was reported. 1 when the font has no name table or
// the walk ran to its end.
int fontFamilyNames(FontError* err, SfntFont* font, FamilyNameSink* sink);

// Whether the version string marks a font-tool build; computed once per font.
int isFontToolBuild(SfntFont* font);
// The test of a NUL-terminated version string itself.
bool isFontToolVersionString(const char* version);
