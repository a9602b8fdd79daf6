// The page heap's bookkeeping records: one PageBlock per page of every heap
// region (kept in one array, the block table, in region order), and one
// PageRegion per reserved address range.
#pragma once

#include <cstddef>
#include <cstdint>

namespace TXgc {

// Only the first descriptor of a run of pages is meaningful; the descriptors
// of its inner pages have pages == 0. Free runs sit in the heap's free lists
// (prevFree/nextFree), runs in use have both links null.
struct PageBlock {
    char* baseAddr;
    uint32_t pages;          // length of the run that starts here, 0 for inner pages
    uint32_t previousPages;  // length of the run that ends just before this one, 0 at a region start
    PageBlock* prevFree;
    PageBlock* nextFree;
    bool committed;
    bool dirty;  // the pages may hold non-zero data

    bool isFree() const { return prevFree != nullptr; }
    char* endAddr() const { return baseAddr + (size_t(pages) << 12); }
};

// A reserved address range. Heap regions describe [baseAddr, commitTop) with
// block-table entries starting at firstBlockIndex; the rest up to reserveTop
// is reserved for later growth. A direct large region is one allocation that
// has no block-table entries.
struct PageRegion {
    PageRegion* next;  // newest first
    char* baseAddr;
    char* reserveTop;
    char* commitTop;
    intptr_t firstBlockIndex;  // -1 for a direct large region
    size_t keptAtSweep;        // a kept direct region: the heap's sweep count when it was freed

    bool isDirect() const { return firstBlockIndex < 0; }
    size_t describedPages() const { return size_t(commitTop - baseAddr) >> 12; }
    bool contains(const void* address) const {
        const uintptr_t a = reinterpret_cast<uintptr_t>(address);
        return a >= reinterpret_cast<uintptr_t>(baseAddr) && a < reinterpret_cast<uintptr_t>(commitTop);
    }
};

}  // namespace TXgc
