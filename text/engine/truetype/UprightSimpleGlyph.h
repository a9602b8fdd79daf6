// The plain upright unhinted outline of a simple glyph in one pass: its
// flags and coordinates read, scaled and placed straight into the glyph
// zone, without the element walk's records and its font-unit and scaled
// copies of the points. Composites, hinting, transforms, darkening and
// the other scaler forms keep the walk, whose outlines these match bit
// for bit.
#pragma once

#include <cstdint>

#include "text/engine/truetype/GlyphElements.h"
#include "text/engine/truetype/ScalerCore.h"

// False when the glyph is not a simple one at a shift-form size, or its
// bytes cannot be had: the walk takes it (and reports what is wrong), with
// the bytes read in `*bytes` (still to be released) or none. True with the
// glyph's result in `*rc`: on success the zone holds the placed points and
// phantoms, `out` the advances and, when asked for, the contours' bounds.
bool outlineUprightSimpleGlyph(ScalerKey* key, ScalerRequest* request, ScalerGlyphOutput* out, int32_t* rc,
                               ReadGlyphBytes* bytes);
