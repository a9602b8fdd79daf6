// The compatibility flags that the Array and Vector code reads (bits of the
// running code's record, AvmCore::currentCompatibilityFlags; see
// vm/core/CompatibilityFlags.h for the record's layout and the levels).
#pragma once

#include <cstdint>

#include "vm/core/CompatibilityFlags.h"

namespace Nerith {

// A script comparator's result decides by its number (0.5 sorts as
// greater); clear, by the sign of its integer part (0.5 sorts as equal).
// Levels 4 and up.
constexpr uint32_t kCompatSortComparatorAsNumber = 0x100;
// Instances of a sealed class derived from Array hold no elements at all;
// clear, they are the legacy sealed arrays. Levels 4 and up.
constexpr uint32_t kCompatSealedArrayStrict = 1u << kCompatByteShift;
// A Vector name that reads as a number but is no valid index (1.5, -1,
// 2^32) raises RangeError 1125 when read or written; clear, ReferenceError
// 1069 on a read and a prototype lookup for a negative name. Levels 12 and
// up (bit 0x20 of the extra byte).
constexpr uint32_t kCompatVectorIndexRangeError = 1u << (kCompatByteShift + 5);

}  // namespace Nerith
