// For fuzz targets that keep a core between inputs. The page heap's regions
// are mapped memory, which the leak checker does not scan, so what only
// collected objects reach (compiled patterns, the core's own tables) would
// look leaked. And what an input's objects own outside the collected heap
// (texts, buffers, tables) goes back only when a collection finalizes them:
// an input that leaves it behind looks to libFuzzer like a leak, which it
// runs again and follows with a leak check of the whole process, some
// twenty milliseconds and five more for each root region; a collection
// costs a few.
#pragma once

#include "memory/GC.h"

namespace fuzzheap {

// Makes the page heap's regions the leak checker's root regions, exactly:
// a region the heap gave back stops being one (each costs every check a
// read of the process's map).
void showHeapToLeakChecker();

// Starts counting the blocks the process's allocator hands out and takes
// back, as libFuzzer counts them for an input.
void startInput();
// Whether, since startInput, more blocks were handed out than taken back.
bool inputKeepsBlocks();

// After an input on a kept collector (outside its entry frame). libFuzzer
// runs an input that kept blocks once more at once, and checks the whole
// process for leaks only when that second run keeps blocks too. With
// collectRepeatedRuns, such a second run ends with a full collection,
// which finalizes the garbage holding what both runs kept, so that the
// check follows only a block nothing holds: for a target whose inputs
// leave finalizer-owned memory in every run, a collection of a few
// milliseconds instead of a check of some forty. A target whose collector
// keeps up by itself (its lazy sweeping frees the earlier inputs' memory as
// new inputs allocate) does better without: a full collection leaves the
// sweeper nothing, and the inputs after it keep blocks again. Then the
// heap is shown to the leak checker.
void endInput(TXgc::GC* gc, bool collectRepeatedRuns);

}  // namespace fuzzheap
