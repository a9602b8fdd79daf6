// The BASE table: a baseline's coordinate for a script on one axis.
#pragma once

#include <cstdint>

#include "text/engine/font/TableStream.h"

// True with the coordinate when the table lists the baseline for the script
// (a request for "DFLT" takes the first script record; a script it lacks
// falls back to the record tagged "DFLT"). Device and glyph adjustments of
// coordinate formats 2 and 3 are not applied.
bool baseCoordinate(FontAllocator* allocator, FontError* err, TableStream* base, uint32_t scriptTag,
                    uint32_t baselineTag, bool vertical, int32_t* value);
