// Bidirectional levels of a paragraph of a glyph run: the embedding form of
// the Unicode Bidirectional Algorithm (LRE, RLE, LRO, RLO and PDF, no
// isolates) with a deepest level of 61. Only levels are resolved here;
// reordering by them happens per line, at output.
#pragma once

#include <cstdint>

struct GlyphRun;

// Bidi class codes as the character database reports them.
enum BidiClass : uint8_t {
    kBidiAL = 0,
    kBidiAN = 1,
    kBidiB = 2,
    kBidiBN = 3,
    kBidiCS = 4,
    kBidiEN = 5,
    kBidiES = 6,
    kBidiET = 7,
    kBidiL = 8,
    kBidiLRE = 9,
    kBidiLRO = 10,
    kBidiNSM = 11,
    kBidiON = 12,
    kBidiPDF = 13,
    kBidiR = 14,
    kBidiRLE = 15,
    kBidiRLO = 16,
    kBidiS = 17,
    kBidiWS = 18,
};

constexpr int32_t kBidiMaxLevel = 61;

// Levels of elements [first, end): baseLevel 0 or 1, or -1 to let the first
// strong character decide. Group elements take the paragraph level, their
// nested elements their own. Out of memory: kind 1 in the run's status and
// no level changes.
void resolveBidiLevels(GlyphRun* run, int32_t first, int32_t end, int32_t baseLevel);

// True when no character of [first, end), nested groups included, is
// right-to-left material (Hebrew, Arabic and their neighbours, the RLM and
// the embedding controls), so the bidi pass can be skipped.
bool isLeftToRightOnly(const GlyphRun* run, int32_t first, int32_t end);

// 0 for a first strong character of class L, 1 for R or AL, -1 for none.
int32_t firstStrongLevel(const GlyphRun* run, int32_t first, int32_t end);
