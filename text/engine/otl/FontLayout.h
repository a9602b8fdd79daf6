// The font's OpenType layout entry points: whether a script or a feature
// request has anything to run, applying requested features to a glyph
// run, and the ligature carets of GDEF.
#pragma once

#include <cstdint>

#include "text/engine/otl/LookupRunner.h"

bool fontHasScript(FontError* err, SfntFont* font, bool isGSUB, uint32_t scriptTag);
bool fontHasFeatureLookups(SfntFont* font, FontError* err, uint32_t tableTag, uint32_t scriptTag,
                           uint32_t languageTag, const uint32_t* features, uint32_t count);
// Runs the requested features of GSUB or GPOS over [first, end) of the run
// (context rules see [contextStart, contextEnd)); the new end. Errors go
// into the run's status.
int32_t fontApplyFeatures(SfntFont* font, uint32_t tableTag, uint32_t scriptTag, uint32_t languageTag,
                          const uint32_t* features, uint32_t count, GlyphRun* run, int32_t contextStart,
                          int32_t contextEnd, int32_t first, int32_t end, const FeatureFilter* filter);
// The caret positions of a ligature glyph; the count without writing when
// `capacity` is too small; -1 when the error word is set.
int32_t fontLigatureCarets(FontError* err, SfntFont* font, uint32_t glyph, int32_t* values, int32_t capacity);
