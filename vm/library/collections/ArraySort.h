// ArraySort: sort and sortOn of Array, also the _sort of every Vector class.
// The receiver can be any object: only its length and index operations are
// used. Its elements are read once into a value table; an iterative
// quicksort orders a table of their positions with the chosen comparison;
// then the elements are written back once in the new order (or the
// positions are answered, or a unique sort that met two equal elements
// answers 0 and changes nothing).
//
// Every table lives on the native stack or in a list the collector sees
// through the stack, and is released by its destructor, so a comparator or
// getter that throws leaves nothing behind.
#pragma once

#include <cstdint>

#include "vm/values/TaggedValue.h"

namespace Nerith {

class ScriptInstance;
class Toplevel;

// The sort options: bits of the options argument (Array's constants).
enum ArraySortOption : int32_t {
    kSortCaseInsensitive = 1,
    kSortDescending = 2,
    kSortUniqueSort = 4,
    kSortReturnIndexedArray = 8,
    kSortNumeric = 16,
};

namespace arraysort {

// The most elements a sort takes; more raise Error 1000 (the tables could
// not be made) before anything changes. A sparse Array counts only the
// elements it holds.
constexpr uint32_t kMaxElements = (1u << 27) - 1;
// The most names sortOn takes; more raise Error 1000 as well.
constexpr uint32_t kMaxFields = 1u << 20;

// o.sort(...args): undefined when o is no object; o after an in-place sort;
// an Array of positions with RETURNINDEXEDARRAY; 0 when UNIQUESORT met two
// equal elements. TypeError 1034 for arguments of the wrong kinds and for an
// element that is no number under NUMERIC.
TaggedValue sort(Toplevel* toplevel, TaggedValue o, ScriptInstance* args);
// o.sortOn(names, options), with the same results.
TaggedValue sortOn(Toplevel* toplevel, TaggedValue o, TaggedValue names, TaggedValue options);

}  // namespace arraysort
}  // namespace Nerith
