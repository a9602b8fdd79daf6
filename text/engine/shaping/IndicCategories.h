// What the Indic shaper's prepare and layout share: the category byte of a
// character (see tools/unicodegen), split matras, old-style script tags
// and the layout's steps.
#pragma once

#include <cstdint>

#include "text/engine/shaping/DefaultShaping.h"

enum IndicType : uint32_t {
    kIndicOther = 0,
    kIndicConsonant = 1,
    kIndicVirama = 2,
    kIndicVowel = 3,
    kIndicMatra = 4,
    kIndicNukta = 5,
    kIndicModifier = 6,
};

// Join states of a boundary (its ligature mask) after the joiners are gone.
enum IndicJoinState : uint32_t {
    kJoinZwnj = 0,
    kJoinZwj = 1,
    kJoinNone = 3,
};

// The shaping class of a consonant before the base that takes its
// below-base form, and of the virama before it (the RA of a rakar
// conjunct such as "त्र्य"): the below-base form class with bit 3, which
// no consonant category uses, so that the pair stays where it stands and
// keeps its order for old-style fonts (whose below-base forms are made
// from the consonant and the virama after it, in the text's own order).
constexpr uint32_t kPreBaseBelowFormBit = 0x08;
inline bool isPreBaseBelowForm(uint32_t shapingClass) { return (shapingClass & 0xCF) == 0x49; }
// A reph former or its virama at the start of a syllable.
inline bool isRephClass(uint32_t shapingClass) { return (shapingClass & 0x17) == 0x11; }

uint32_t indicCategory(uint32_t c);
// The sequence a split matra stands for (up to 3 into `parts`), or 0.
int splitMatra(uint32_t c, uint32_t* parts);
// 'dev2' becomes 'deva' and so on; other tags stay.
uint32_t oldIndicScriptTag(uint32_t tag);

// Old-style fonts encode consonant forms as consonant then virama.
void swapOldStyleForms(GlyphRun* run, int32_t first, int32_t end);
// The consonant-form features, each on its own; the new end.
int32_t applyIndicFormFeatures(GlyphRun* run, SfntFont* font, uint32_t script, uint32_t language, bool oldStyle,
                               int32_t first, int32_t end);
// Each syllable into visual order by its shaping classes.
void reorderSyllables(GlyphRun* run, int32_t first, int32_t end);
int32_t applyIndicPresentationFeatures(GlyphRun* run, SfntFont* font, uint32_t script, uint32_t language,
                                       int32_t first, int32_t end);
extern const FeatureRecordList kIndicGposFeatures;
