// A filter list run over an object's rendered surface: each filter reads
// the previous one's output, from the object's pixels to its final
// filtered surface.
#pragma once

#include <cstdint>

#include "display/filters/DisplayFilter.h"

class FilterList;

// The rectangle the list's output covers for an input rectangle, each
// filter's output the next one's input.
SRECT filterChainBounds(const FilterList& list, const SRECT& objectRect, const SRECT& inRect, int32_t unit,
                        FilterScale scale);

// Runs the list over (0, width, 0, height) of source into final, whose
// size is the chain's bounds of that rectangle: every output lands at its
// destination's origin. Intermediate surfaces (32-bit premultiplied) come
// from the context's maker and are deleted after use. False when a filter
// fails or a surface cannot be made.
bool applyFilterChain(const FilterList& list, Canvas& source, int32_t width, int32_t height, Canvas& final,
                      FilterScale scale, const FilterContext& context);
