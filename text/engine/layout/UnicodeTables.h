// The generated Unicode data (tools/unicodegen writes UnicodeTables.cpp at
// build time). Range tables hold the first code point of each run in the low
// 21 bits and the run's value in the upper 11, with the number of entries
// below 128 and below 256 for the split search. Where a table's values in
// plane 0 fit a byte, those are also held in blocks of 64 code points:
// the value of c is blockValues[64 x blockIndex[c / 64] + c % 64].
#pragma once

#include <cstddef>
#include <cstdint>

struct UnicodeRangeTable {
    const uint32_t* entries;
    uint32_t asciiCount;
    uint32_t latin1Count;
    size_t totalCount;
    const uint16_t* blockIndex;  // null: no plane-0 blocks
    const uint8_t* blockValues;
};

struct UnicodeMirror {
    uint32_t codePoint, mirror;
};

struct UnicodeCasePair {
    uint32_t codePoint, upper, lower;
};

struct UnicodeSpecialCase {
    uint32_t codePoint;
    uint8_t turkic;  // applies only under Turkic casing
    uint8_t upperCount, lowerCount;
    uint32_t upper[3], lower[3];
};

struct UnicodeComposition {
    uint32_t first, second, composed;
};

extern const UnicodeRangeTable kGeneralCategory, kBidiClass, kGraphemeBreak, kScript, kLineBreak, kWordBreak,
    kEastAsianWidth, kJoiningType, kWhiteSpace, kIgnorable;
extern const UnicodeRangeTable kIndicCategory;  // the Indic shapers' category byte
extern const UnicodeRangeTable kEastAsianClass;  // the East Asian justifier's classes
extern const UnicodeMirror kMirrors[];
extern const size_t kMirrorCount;
extern const UnicodeCasePair kCasePairs[];
extern const size_t kCasePairCount;
extern const UnicodeSpecialCase kSpecialCases[];
extern const size_t kSpecialCaseCount;
extern const UnicodeComposition kCompositions[];
extern const size_t kCompositionCount;
