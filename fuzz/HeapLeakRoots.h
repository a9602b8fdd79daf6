// For fuzz targets that keep a core between inputs. The page heap's regions
// are mapped memory, which the leak checker does not scan, so what only
// collected objects reach (compiled patterns, the core's own tables) would
// look leaked. And what an input's objects own outside the collected heap
// (texts, buffers, tables) goes back only when a collection finalizes them,
// so such an input looks to libFuzzer like a leak. A leak check of this
// program scans its 30 MiB of writable data and the heap's regions, and
// reads the process's map once for each region: some twenty milliseconds,
// and five more a region.
#pragma once

namespace TXgc {
class GC;
}  // namespace TXgc

namespace fuzzheap {

// Makes the page heap's regions the leak checker's root regions, exactly:
// a region the heap gave back stops being one.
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
// leave finalizer-owned memory in every run, a collection (a few
// milliseconds on the core library alone, ten to fifteen on a player with
// both class libraries) instead of a check. A target whose collector keeps
// up by itself (its lazy sweeping frees the earlier inputs' memory as new
// inputs allocate) does better without: a full collection leaves the
// sweeper nothing, and the inputs after it keep blocks again. Then the
// heap is shown to the leak checker.
void endInput(TXgc::GC* gc, bool collectRepeatedRuns);

}  // namespace fuzzheap
