// The conditions default and shaper features put on each match, and the
// two lists of default features.
#pragma once

#include "text/engine/shaping/DefaultShaping.h"

namespace featurecond {

bool caseTitleOrCapitals(const GlyphRun* run, const int32_t* positions, int32_t count, uint32_t value);
bool caseTitleOrBit5(const GlyphRun* run, const int32_t* positions, int32_t count, uint32_t value);
bool rotationIs(const GlyphRun* run, const int32_t* positions, int32_t count, uint32_t value);
bool digitCaseIs(const GlyphRun* run, const int32_t* positions, int32_t count, uint32_t value);
bool digitWidthIs(const GlyphRun* run, const int32_t* positions, int32_t count, uint32_t value);
bool slashedZero(const GlyphRun* run, const int32_t* positions, int32_t count, uint32_t value);
bool caseModeIs(const GlyphRun* run, const int32_t* positions, int32_t count, uint32_t value);
bool variantIs(const GlyphRun* run, const int32_t* positions, int32_t count, uint32_t value);
bool kanaAlternatesAtRotation(const GlyphRun* run, const int32_t* positions, int32_t count, uint32_t value);
bool widthVariantIs(const GlyphRun* run, const int32_t* positions, int32_t count, uint32_t value);
bool proportionalKana(const GlyphRun* run, const int32_t* positions, int32_t count, uint32_t value);
bool proportionalMetricsAtRotation(const GlyphRun* run, const int32_t* positions, int32_t count, uint32_t value);
bool italicForms(const GlyphRun* run, const int32_t* positions, int32_t count, uint32_t value);
bool ligatureBit(const GlyphRun* run, const int32_t* positions, int32_t count, uint32_t value);
bool kerningOn(const GlyphRun* run, const int32_t* positions, int32_t count, uint32_t value);
// Every matched element has shaping class `value`.
bool shapingClassIs(const GlyphRun* run, const int32_t* positions, int32_t count, uint32_t value);

}  // namespace featurecond

// Groups of the two requirements that are not a single bit.
constexpr uint8_t kGroupCaseTitleOrCapitals = 0xFF;
constexpr uint8_t kGroupCaseTitleOrBit5 = 0xFE;

extern const FeatureRecordList kDefaultGsubFeatures;
extern const FeatureRecordList kDefaultGposFeatures;
