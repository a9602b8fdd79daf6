// The legacy sort's quicksort over an array of element indices. The pivot is
// the first element of each range and always the first operand of the
// comparison; only "greater" matters, so a comparison that answers NaN or
// nothing leaves pairs in place. Not stable.
//
// Each partition recurses into its smaller side and loops over the larger
// one: the comparisons are those of the plain two-sided recursion, but the
// depth stays below log2(n) whatever the input (a sorted input would
// otherwise recurse once per element).
#pragma once

#include <cstdint>
#include <utility>

// greater(a, b): whether the element at index a sorts after the one at b.
template <class Greater>
void quicksortIndices(int32_t* index, int64_t lo, int64_t hi, Greater& greater) {
    while (lo < hi) {
        if (hi == lo + 1) {
            if (greater(index[lo], index[hi]))
                std::swap(index[lo], index[hi]);
            return;
        }
        const int32_t pivot = index[lo];
        int64_t i = lo + 1;
        int64_t j = hi;
        for (;;) {
            while (i < j && greater(pivot, index[i]))
                i++;
            while (j > lo && !greater(pivot, index[j]))
                j--;
            if (i >= j)
                break;
            std::swap(index[i], index[j]);
        }
        if (j != lo)
            std::swap(index[lo], index[j]);
        if (j - lo < hi - j) {
            quicksortIndices(index, lo, j - 1, greater);
            lo = j + 1;
        } else {
            quicksortIndices(index, j + 1, hi, greater);
            hi = j - 1;
        }
    }
}
