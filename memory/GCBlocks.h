// Layout of collected memory in pages. Every collected object is found from
// its address alone: masking the address to its page gives the page header
// (the small-object block header, or the large-object header for an object's
// first page), which names the owning collector, the allocator and the
// object's bits byte.
#pragma once

#include <cstddef>
#include <cstdint>

#include "memory/GCHeap.h"

namespace TXgc {

class GC;

// Object colour and per-object flags, one bits byte per object.
enum GCObjectBits : uint8_t {
    kColourMask = 3,
    kWhite = 0,           // allocated, not (yet) found reachable
    kBlack = 1,           // marked and scanned (or pointer-free)
    kGrey = 2,            // marked, queued for scanning
    kFree = 3,            // not allocated
    kFinalizeBit = 4,     // run the destructor when the object dies
    kWeakRefBit = 8,      // a GCWeakRef names this object
    kExactTraceBit = 16,  // scanned through GCObject::traceExact
};

// Base of every allocator that owns collected pages; an object is explicitly
// freed through the allocator its page header names.
class GCAllocatorBase {
public:
    virtual ~GCAllocatorBase() = default;
    virtual void free(void* item) = 0;
};

enum GCPageKind : uint8_t {
    kSmallBlockPage = 0,
    kLargeObjectPage = 1,
};

// The part shared by both headers, so an object's bits, size and owner are
// read the same way whatever its kind.
struct GCPageHeader {
    uint8_t kind;         // GCPageKind
    uint8_t bitsShift;    // bits index = (address & 4095) >> bitsShift (12 for large objects: always 0)
    uint8_t hasPointers;  // items may hold collected pointers (scanned)
    uint8_t counted;      // items are reference counted
    uint32_t size;        // item size, or usable size of a large object
    GC* gc;
    GCAllocatorBase* alloc;
    GCPageHeader* next;  // all blocks of the allocator / live large objects
    uint8_t* bits;
};

struct GCBlockHeader : GCPageHeader {
    GCBlockHeader* prev;
    void* firstFree;          // free items of this block; each item's first word links the next
    GCBlockHeader* prevFree;  // blocks with free items, or blocks needing a sweep
    GCBlockHeader* nextFree;
    int16_t numFree;
    uint8_t flags;    // kBlockNeedsSweep, kBlockHasWeakRefs
    uint8_t epoch;    // bit 0: sweep epoch in which the finalize pass last processed the block
    // Equal to the allocator's generation once the block's marks of the last
    // cycle are cleared; blocks of sets without destructors are left behind
    // by the sweep and catch up lazily.
    uint32_t sweptGeneration;
    char* firstItem;  // items are packed against the end of the page
};

enum GCBlockFlags : uint8_t {
    kBlockNeedsSweep = 1,
    kBlockHasWeakRefs = 2,
};

struct GCLargeObjectHeader : GCPageHeader {
    uint8_t bitsByte;
    uint8_t flags;  // kLargeContinuationPending
};

enum GCLargeObjectFlags : uint8_t {
    // A remainder or exact continuation of this object is on the mark stack:
    // freeing it now would leave the stack pointing into released pages.
    kLargeContinuationPending = 1,
};

constexpr size_t kSmallBlockItemSpace = kPageSize - sizeof(GCBlockHeader);
static_assert(sizeof(GCBlockHeader) == 88, "the generation word fills padding: items keep their room");
constexpr size_t kLargeObjectHeaderSize = sizeof(GCLargeObjectHeader);
static_assert(kLargeObjectHeaderSize % 16 == 0, "large objects must stay 16-byte aligned");

inline GCPageHeader* pageHeaderOf(const void* object) {
    return reinterpret_cast<GCPageHeader*>(reinterpret_cast<uintptr_t>(object) & ~uintptr_t(kPageSize - 1));
}

inline uint8_t* bitsOf(const void* object) {
    GCPageHeader* header = pageHeaderOf(object);
    return header->bits + ((reinterpret_cast<uintptr_t>(object) & (kPageSize - 1)) >> header->bitsShift);
}

inline uint8_t colourOf(const void* object) {
    return *bitsOf(object) & kColourMask;
}

inline void setColour(uint8_t* bits, uint8_t colour) {
    *bits = uint8_t((*bits & ~kColourMask) | colour);
}

}  // namespace TXgc
