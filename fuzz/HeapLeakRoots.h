// For fuzz targets that keep a core between inputs: the page heap's regions
// are mapped memory, which the leak checker does not scan, so what only
// collected objects reach (compiled patterns, the core's own tables) would
// look leaked.
#pragma once

namespace fuzzheap {

// Makes each region of the page heap not yet shown a root region of the
// leak checker.
void showHeapToLeakChecker();

}  // namespace fuzzheap
