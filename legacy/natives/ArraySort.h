// The legacy Array's sort and sortOn: their argument forms, the comparisons
// (element, field, or a script compare function), the uniqueness check and
// the three result forms. The array is written only once the sort is done.
#pragma once

#include <cstdint>

struct NativeCallInfo;
class ScriptObject;

// The sort flags, as the script core library's Array class names them.
enum ArraySortFlags : int32_t {
    kSortCaseInsensitive = 1,
    kSortDescending = 2,
    kSortUniqueSort = 4,
    kSortReturnIndexedArray = 8,
    kSortNumeric = 16,
};

// Array.prototype.sort (compare function and/or flags) on `array`.
void sortArray(NativeCallInfo* call, ScriptObject* array);
// Array.prototype.sortOn (field name or names, flags or per-field flags).
void sortArrayOn(NativeCallInfo* call, ScriptObject* array);
