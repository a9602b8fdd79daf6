// The ranges of Array's slice and splice and String's slice, substring and
// substr, in 64-bit arithmetic so that no start + count wraps.
#pragma once

#include <cstdint>

struct SliceRange {
    int64_t start;
    int64_t end;  // exclusive, never below start
};

// slice: a negative bound counts from the end (raised to 0), a bound past
// the end is lowered to it, and the end is raised to the start.
SliceRange sliceRange(int64_t start, int64_t end, int64_t length);
// substring: the end is raised to 0 and lowered to the length, the start
// raised to 0; a start at or past the length makes both 0; an end before the
// start exchanges them.
SliceRange substringRange(int64_t start, int64_t end, int64_t length);
// substr: a negative start counts from the end (raised to 0), the end is
// start + count, then both go through sliceRange.
SliceRange substrRange(int64_t start, int64_t count, int64_t length);
