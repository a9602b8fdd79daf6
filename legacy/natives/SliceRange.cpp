#include "legacy/natives/SliceRange.h"

#include <algorithm>

namespace {

int64_t sliceBound(int64_t bound, int64_t length) {
    return bound < 0 ? std::max<int64_t>(0, length + bound) : std::min(bound, length);
}

}  // namespace

SliceRange sliceRange(int64_t start, int64_t end, int64_t length) {
    const int64_t first = sliceBound(start, length);
    return {first, std::max(sliceBound(end, length), first)};
}

SliceRange substringRange(int64_t start, int64_t end, int64_t length) {
    end = std::clamp<int64_t>(end, 0, length);
    start = std::max<int64_t>(start, 0);
    if (start >= length)
        return {0, 0};
    if (end < start)
        std::swap(start, end);
    return {start, end};
}

SliceRange substrRange(int64_t start, int64_t count, int64_t length) {
    if (start < 0)
        start = std::max<int64_t>(0, length + start);
    return sliceRange(start, start + count, length);
}
