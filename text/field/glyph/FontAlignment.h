// Font alignment analysis: once per SWF font, every glyph's alignment
// values are measured from its outline (the x of its first vertical stem
// edge and the span to the next, its script's baseline reference and its
// height above it) by searching the edge profiles of its distance field for
// peaks. Placement snaps those edges to pixels. It runs only while the
// glyph engine's font-analysis switch is on, which nothing but tests turns
// on.
#pragma once

#include <cstdint>
#include <unordered_map>

class FontCharacter;
class GlyphEngine;
struct GlyphOutline;
struct NormalizedOutline;

// A font's measured glyphs by character code.
struct FontAlignmentTable {
    struct Values {
        uint16_t packed[4];
        int32_t hintFlags;
    };
    std::unordered_map<uint16_t, Values> glyphs;
};

// The reference measurements of a font, in outline units.
struct ScriptMetrics {
    float latinBaseline = 0, arabicBaseline = 0, devanagariBaseline = 0, hebrewBaseline = 0, thaiBaseline = 0;
    float lowerStemX = 0;  // the first vertical edge of "l"
    float upperStemX = 0;  // of "L"
    float xHeight = 0, capHeight = 0, devanagariHeight = 0, hebrewHeight = 0, thaiHeight = 0;
};

enum EdgeDirection : int32_t { kVerticalEdges = 0, kHorizontalEdges = 1 };

// The peaks of an edge profile of `length` entries: at most `expected` of
// the strongest, in position order (index / length); the count found.
int32_t pickProfilePeaks(const float* profile, int32_t length, int32_t expected, float* positions);
// The edges of one direction in the outline's distance field on a columns ×
// rows grid: the count found (at most `expected`) and their positions.
int32_t findEdges(const NormalizedOutline& outline, int32_t direction, int32_t columns, int32_t rows,
                  int32_t expected, float* positions);

// A source of the reference glyphs' outlines.
class ReferenceOutlines {
public:
    // The glyph's outline, kept by the source; null when the font has none.
    virtual const GlyphOutline* outline(uint16_t code) = 0;

protected:
    ~ReferenceOutlines() = default;
};

bool measureScriptMetrics(ReferenceOutlines& source, ScriptMetrics* metrics);
// Fills the outline's packed values and hint flags.
void measureGlyphAlignment(const ScriptMetrics& metrics, GlyphOutline& outline);
// With the switch on, analyses the font once; then copies the glyph's
// stored values (or zeros) into the outline.
void analyzeFontAlignment(GlyphEngine& engine, FontCharacter& font, GlyphOutline& outline);
