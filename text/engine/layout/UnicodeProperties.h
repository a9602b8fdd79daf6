// The text engine's character database: Unicode properties of a code point
// (Unicode 5.1 data, see tools/unicodegen), bidi mirroring, full case
// mapping, canonical composition, UTF-16 decoding, line-break
// opportunities and the cluster state machine.
#pragma once

#include <cstddef>
#include <cstdint>

#include "text/engine/layout/UnicodeTables.h"

// The entry of the run containing c, searching only the ASCII, Latin-1 or
// upper slice of the table; 0 before the first entry.
uint32_t lookupCharProperty(const uint32_t* table, uint32_t asciiCount, uint32_t latin1Count, size_t totalCount,
                            uint32_t c);
// The value of c in a table (the entry's upper 11 bits), from the plane-0
// blocks where the table has them.
uint32_t charPropertyValue(const UnicodeRangeTable& table, uint32_t c);

// 8 x major + minor: Cc 9 … Lu 21, Mn 27, Nd 33 … Zs 59; Cn 11 unassigned.
uint32_t generalCategory(uint32_t c);
bool isNonspacingMark(uint32_t c);
// 0 Other, 1 CR, 2 LF, 3 Control, 4 Extend, 5 L, 6 V, 7 T, 8 LV, 9 LVT,
// 10 Prepend, 11 SpacingMark.
uint32_t graphemeClusterBreak(uint32_t c);
// The script list's index (Arabic 1 … Latin 35 … Thai 60 … Yi 65); 126 for
// Common and Inherited, 0 for unassigned code points.
uint32_t scriptCode(uint32_t c);
// OP 0 … AL 11, ID 12 … CM 19, WJ 20, H2 21, H3 22 … SP 31, AI 32, SA 33,
// SG 34, XX 35.
uint32_t lineBreakClass(uint32_t c);
uint32_t wordBreakClass(uint32_t c);
// AL 0, AN 1, B 2, BN 3, CS 4, EN 5, ES 6, ET 7, L 8, LRE 9, LRO 10, NSM 11,
// ON 12, PDF 13, R 14, RLE 15, RLO 16, S 17, WS 18.
uint32_t bidiClass(uint32_t c);
// Ambiguous 0, Fullwidth 1, Halfwidth 2, Narrow 3, Neutral 4, Wide 5.
uint32_t eastAsianWidth(uint32_t c);
// 0 non-joining, 1 join-causing, 2 transparent, 3 dual, 4 left, 5 right.
uint32_t joiningType(uint32_t c);
bool isWhiteSpaceChar(uint32_t c);
bool isIgnorableChar(uint32_t c);
bool isVariationSelectorChar(uint32_t c);

uint32_t mirrorChar(uint32_t c);
// Full case mappings into `out` (room for 3); the count.
int toUpperFull(uint32_t c, uint32_t* out, bool turkic);
int toLowerFull(uint32_t c, uint32_t* out, bool turkic);
// The canonical composition of the sequence, or -1.
int32_t composeSequence(const uint32_t* codePoints, size_t count);

// The code point at `*index` of UTF-16 text, moving the index past it; -1 at
// the end; -2 for a lone surrogate (the index moves past it and any low
// surrogates right after).
int32_t nextCodePoint(const uint16_t* units, size_t* index, size_t count);

// Where classes come from: the line-break class (or cluster class) of the
// character at a position.
struct CharClassSource {
    uint32_t (*classAt)(const CharClassSource* source, size_t position);
    const void* context;
};

enum LineBreakKind : int32_t {
    kLineBreakMandatory = 1,    // a mandatory break or the end of the text
    kLineBreakOpportunity = 2,  // a break is allowed before the position
};
// The next break at or after start + 1 among count characters.
size_t nextLineBreak(size_t start, size_t count, const CharClassSource* source, int32_t* kind);
// The end of the cluster that starts at `start`.
size_t clusterBoundary(size_t start, size_t count, const CharClassSource* source);
