// Default shaping of a stretch that shares one font and format: which
// OpenType features apply (from the case, digit, ligature, kerning and
// rotation settings of its elements), the glyphs' basic advances between
// substitution and positioning, the kern-table fallback, control and
// mirror normalisation, case transforms, and shaper entry 0.
#pragma once

#include <cstdint>

struct GlyphRun;
struct SfntFont;

// A condition a feature puts on the elements (or inner boundaries) of each
// match; the argument's byte 0 is the value it asks for.
using FeatureCondition = bool (*)(const GlyphRun* run, const int32_t* positions, int32_t count, uint32_t value);

// A feature and when it may apply: `group` and `offset` name the bit of the
// feature bit set it needs (group 0: none).
struct FeatureRecord {
    uint32_t tag;
    FeatureCondition condition;  // null: always
    uint8_t value;
    uint8_t group;
    uint8_t offset;
};

struct FeatureRecordList {
    const FeatureRecord* records;
    int32_t count;
};

struct FeatureBits {
    uint32_t words[2];
    bool has(uint32_t group, uint32_t offset) const;
};

// The OpenType script tag of a script code ('DFLT' for those without one).
uint32_t scriptTag(uint32_t script);
FeatureBits featureBits(const GlyphRun* run, int32_t first, int32_t end);

// Substitution, metrics and positioning of [first, end); the new end.
// `resolution` (21.11) picks device advances of device fonts; the extra
// lists are a shaper's own features, or null.
int32_t applyFeatures(GlyphRun* run, int32_t first, int32_t end, int32_t resolution, uint32_t scriptTag,
                      const FeatureRecordList* extraGsub, const FeatureRecordList* extraGpos);

// The records of `defaults` then `extras` through the font's table (GSUB or
// GPOS), each match held to its record's condition; records whose
// required bit `bits` lacks are left out (none when `bits` is null).
// `withinClusters`: each lookup sees only the cluster it applies in.
int32_t applyFeatureRecords(GlyphRun* run, SfntFont* font, uint32_t table, uint32_t script, uint32_t language,
                            const FeatureBits* bits, const FeatureRecordList& defaults,
                            const FeatureRecordList* extras, int32_t first, int32_t end, bool withinClusters);

// Basic advances and boxes in design units.
void glyphMetrics(GlyphRun* run, int32_t first, int32_t end, SfntFont* font, int32_t resolution);
// Writes an element's horizontal offset, advance and box edges (no
// vertical offset or advance), skipping the record copy when nothing in it
// changes.
void setMetrics(GlyphRun* run, int32_t i, int32_t offsetX, int32_t advance, int32_t boxBefore, int32_t boxAfter);

// Line and paragraph separators become spaces, controls and default
// ignorables are merged into the element before them (or become spaces),
// ZWJ and ZWNJ set the ligature mask after them, and characters at odd
// levels take their bidi mirror. The new end.
int32_t normaliseControls(GlyphRun* run, int32_t first, int32_t end, uint32_t zwjMask, uint32_t zwnjMask);
// Tab, line and paragraph separators: their clusters are shown as spaces.
bool becomesSpace(uint32_t c);
// Nonspacing marks take no advance.
void markZeroAdvance(GlyphRun* run, int32_t first, int32_t end);

enum CaseTransform : int32_t {
    kCaseTransformNone = 0,
    kCaseTransformUpper = 1,
    kCaseTransformLower = 2,
    kCaseTransformSmallCapitals = 3,
};
// Rewrites the characters by full case mapping; the new end.
int32_t applyCaseTransform(GlyphRun* run, int32_t first, int32_t end, int32_t mode);

// Shaper entry 0.
int32_t defaultPrepare(GlyphRun* run, int32_t first, int32_t end);
int32_t defaultLayout(GlyphRun* run, int32_t first, int32_t end, int32_t resolution);
