// The text of Array's join, toString and toLocaleString: each element's
// text (nothing for null and undefined) with the separator between them.
// Over a sparse array the elements it holds are visited and the runs of
// separators between them made in bulk, so a length of 2^32 - 1 does not
// mean 2^32 reads. A text that would pass the longest string raises Error
// 1000 instead of stopping the process.
#pragma once

#include <cstdint>

#include "vm/values/TaggedValue.h"

namespace Nerith {

class CompiledFrame;
class String;

// Elements 0 .. length - 1 of `o` by their `+` text (ToPrimitive, then
// ToString); null and undefined give nothing, or with `nullsAsText` (a
// Vector's join) their names. An element that is the array itself, directly or through
// others, recurses through the compiled toString until the stack check
// raises its catchable error.
String* joinElements(CompiledFrame& frame, TaggedValue o, uint32_t length, String* separator,
                     bool nullsAsText = false);
// The same with each element's own toLocaleString() and "," between them.
String* joinLocaleElements(CompiledFrame& frame, TaggedValue o, uint32_t length);

}  // namespace Nerith
