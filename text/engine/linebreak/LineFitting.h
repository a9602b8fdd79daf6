// Fitting one line: clusters are measured from the line's start (tabs
// through the block's tab stops, spaces deferred until something follows
// them), the break is chosen among the opportunities (or inside a word
// when nothing else fits, or at a soft hyphen the hyphenation provider
// offers), and the justified spacing is written into the elements.
#pragma once

#include <cstdint>

#include "text/engine/linebreak/LineMeasure.h"

struct GlyphRun;
struct JustifierRules;

enum TabAlignment : int32_t {
    kTabNone = 0,
    kTabStart = 1,
    kTabCenter = 2,
    kTabDecimal = 3,
    kTabEnd = 4,
};

struct TabStop {
    int32_t advance;  // from the width measured so far to the stop, 21.11
    int32_t alignment;
    const uint16_t* token;  // decimal stops
    int32_t tokenLength;
};

// The block's tab stops (with no explicit stops, one every 48 px).
struct TabStopProvider {
    bool (*nextStop)(TabStopProvider* provider, int32_t width, TabStop* stop);
    bool zeroTabIsOnePixel;
};

struct DecimalProvider {
    bool (*isDecimalToken)(DecimalProvider* provider, uint32_t textIndex, const uint16_t* token, int32_t length);
};

struct HyphenationIterator;
struct HyphenationProvider {
    HyphenationIterator* (*begin)(HyphenationProvider* provider, FontError* status, uint32_t startIndex,
                                  uint32_t endIndex);
    bool (*hasMore)(HyphenationIterator* it);
    void (*advance)(HyphenationIterator* it);
    // A shaped run holding the word hyphenated at the current candidate,
    // and the range of it to use.
    GlyphRun* (*makeRun)(HyphenationIterator* it, FontError* status, int32_t* first, int32_t* count);
    void (*release)(HyphenationIterator* it, GlyphRun* run);
    void (*end)(HyphenationIterator* it);
};

struct LineResult {
    int32_t nextStart;     // the index after the line's last element
    int32_t visibleEnd;    // before the trailing spaces and separators
    int32_t naturalWidth;
    int32_t justifiedWidth;
    bool mandatoryEnd;
    FitResult fit;
};

// Fits the line from `start` into `width` (INT_MAX: no limit); the range's
// new end (hyphenation may change it). `lastLine` tells the rules' "all
// but the last line" that this is the block's last line.
int32_t fitLine(GlyphRun* run, int32_t start, int32_t end, int32_t width, bool fitSomething, bool lastLine,
                JustifierRules* rules, TabStopProvider* tabs, DecimalProvider* decimal,
                HyphenationProvider* hyphenator, LineResult* result);
