// Word boundaries by the Unicode word-boundary rules (UAX #29 as of Unicode
// 5.1) over a sequence of word-break classes of the character database.
#pragma once

#include <cstddef>
#include <cstdint>

// Word-break classes as the character database reports them.
enum WordBreakClass : uint32_t {
    kWordExtendNumLet = 0,
    kWordFormat = 1,
    kWordKatakana = 2,
    kWordALetter = 3,
    kWordMidLetter = 4,
    kWordMidNum = 5,
    kWordNumeric = 6,
    kWordOther = 7,
    kWordCr = 8,
    kWordLf = 9,
    kWordExtend = 10,
    kWordMidNumLet = 11,
    kWordNewline = 12,
};

// Whether there is a word boundary before position i (0 < i < count) of
// the class sequence.
bool isWordBoundary(const uint32_t* classes, size_t count, size_t i);
