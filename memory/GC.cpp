// Construction and destruction of a collector, allocation, explicit free and
// finding objects from addresses.
#include "memory/GC.h"

#include <new>

#include "memory/GCEntryGuard.h"
#include "memory/GCEventHooks.h"
#include "memory/GCHeap.h"
#include "memory/GCRoot.h"
#include "memory/GCWeakRef.h"
#include "memory/SystemMalloc.h"

namespace TXgc {

namespace {

bool setHasPointers(GCAllocatorSet set) {
    return set == kSetPointers || set == kSetPointersFinalized || set == kSetCounted;
}

bool setIsFinalized(GCAllocatorSet set) {
    return set == kSetPointerFreeFinalized || set == kSetPointersFinalized || set == kSetCounted;
}

// A counted object holds pointers and has a destructor, whatever else the
// caller asked for.
int normalizeFlags(int flags) {
    if (flags & gcFlagCounted)
        flags |= gcFlagHasPointers | gcFlagFinalize;
    return flags;
}

}  // namespace

void* GC::operator new(size_t size) {
    return systemMalloc(size, kSystemMallocZero);
}

void GC::operator delete(void* gc) {
    systemFree(gc);
}

GC::GC(GCHeap* heap, const CollectorSettings& settings)
    : m_heap(heap),
      m_greedy(settings.mode == collectorModeGreedy),
      m_disabled(settings.mode == collectorModeDisabled),
      m_incremental(settings.mode == collectorModeIncremental),
      m_drcEnabled(settings.drcEnabled && settings.mode != collectorModeDisabled),
      m_fixedOneMsIncrements(settings.incrementalValidation),
      m_stress(settings.stress),
      m_stressInterval(settings.stressInterval == 0 ? 1 : settings.stressInterval),
      m_stressRandom(settings.stressSeed),
      m_policy(this, settings, heap->settings()),
      m_createdTicks(vmpiTicks()),
      m_zct(this, &m_stackMemory, m_drcEnabled),
      m_stackMemory(this) {
    m_markStack.init(heap, 0);
    m_barrierStack.init(heap, 0);
    m_pageMap.init(heap);
    for (int set = 0; set < kAllocatorSetCount; set++) {
        const auto s = GCAllocatorSet(set);
        for (size_t cls = 0; cls < kSizeClassCount; cls++)
            m_allocators[set][cls].init(this, uint8_t(cls), setHasPointers(s), setIsFinalized(s),
                                        s == kSetCounted);
    }
    m_largeAllocator.init(this);
    m_bitTablePool.init(heap);

    GCEntryGuard guard(this);
    m_nullWeakRef = new (alloc(sizeof(GCWeakRef), 0)) GCWeakRef(nullptr);
    // Erased mark-stack items become this always-live, pointer-free object.
    m_markStack.setFiller(uintptr_t(m_nullWeakRef));
    m_barrierStack.setFiller(uintptr_t(m_nullWeakRef));
    heap->addGC(this);
    heap->addMemoryStatusListener(this);
}

GC::~GC() {
    m_stackMemory.releaseAll();
    if (m_currentGuard != nullptr) {
        // Destroyed while still entered: release the entry the way an
        // unwinding guard would.
        GCEntryGuard* guard = m_currentGuard;
        while (isOwnedByCurrentThread())
            leave(false, guard->previousGC());
    }
    m_heap->removeGC(this);
    m_heap->removeMemoryStatusListener(this);
    m_destroying = true;
    {
        // Every object dies now: a sweep with nothing marked runs every
        // remaining destructor.
        GCEntryGuard guard(this);
        if (m_marking)
            abandonCollection();
        finishLazySweeps();
        m_marking = true;
        sweep();
    }
    for (auto& set : m_allocators)
        for (GCSizeClassAllocator& allocator : set)
            allocator.releaseAllBlocks();
    m_largeAllocator.releaseAll();
    m_bitTablePool.destroy();
    m_pageMap.destroy();
    {
        VmpiSpinLockHolder hold(&m_rootLock);
        for (GCRoot* root = m_roots; root != nullptr; root = root->m_next)
            root->m_gc = nullptr;
        m_roots = nullptr;
    }
    while (m_hooks != nullptr) {
        GCEventHooks* hook = m_hooks;
        m_hooks = hook->m_next;
        hook->m_gc = nullptr;
        hook->m_next = hook->m_prev = nullptr;
    }
    m_markStack.destroy();
    m_barrierStack.destroy();
}

// ---- Allocation ------------------------------------------------------------

// Bits 1 and 2 of the flags (has pointers, finalize) number sets 0 to 3; a
// counted request, which always has both, goes one further.
static_assert(kSetPointers == gcFlagHasPointers >> 1 && kSetPointerFreeFinalized == gcFlagFinalize >> 1 &&
              kSetPointersFinalized == (gcFlagHasPointers | gcFlagFinalize) >> 1 &&
              kSetCounted == kSetPointersFinalized + 1 && gcFlagCounted == 8);
GCAllocatorSet GC::allocatorSetFor(int flags) {
    flags = normalizeFlags(flags);
    return GCAllocatorSet(((flags >> 1) & 3) + ((flags >> 3) & 1));
}

namespace {

// The bits byte a new small object starts with: white, and the finalize and
// exact-trace flags as given (the flags and the bits share their values).
static_assert(int(kFinalizeBit) == gcFlagFinalize && int(kExactTraceBit) == gcFlagExactTrace);
uint8_t newObjectBits(int normalizedFlags) {
    return uint8_t(normalizedFlags & (gcFlagFinalize | gcFlagExactTrace));
}

}  // namespace

// The small-object path of every entry, once a stress collection is done
// with: in the usual case, no collection work due, a quick-list pop that
// needs no stack frame.
inline void* GC::allocFromClass(GCSizeClassAllocator& allocator, int normalizedFlags) {
    if (m_policy.chargeAllocation(allocator.itemSize())) [[unlikely]]
        return allocSmallAfterCharge(allocator, normalizedFlags);
    return allocator.alloc(newObjectBits(normalizedFlags), (normalizedFlags & gcFlagMayFail) != 0);
}

inline void* GC::allocSmall(size_t size, int normalizedFlags) {
    return allocFromClass(m_allocators[allocatorSetFor(normalizedFlags)][sizeClassOf(size)],
                          normalizedFlags);
}

__attribute__((noinline)) void* GC::allocSmallAfterCharge(GCSizeClassAllocator& allocator, int normalizedFlags) {
    collectionWork();
    return allocator.alloc(newObjectBits(normalizedFlags), (normalizedFlags & gcFlagMayFail) != 0);
}

__attribute__((noinline)) void* GC::allocGeneral(size_t size, int flags) {
    if (m_stress) [[unlikely]]
        stressAllocation();
    flags = normalizeFlags(flags);
    if (size <= kMaxSmallObjectSize) [[likely]]
        return allocSmall(size, flags);
    return allocLarge(size, flags);
}

void* GCBase::alloc(size_t size, int flags) {
    GC* const gc = static_cast<GC*>(this);
    if (size <= kMaxSmallObjectSize && !gc->m_stress) [[likely]]
        return gc->allocSmall(size, normalizeFlags(flags));
    return gc->allocGeneral(size, flags);
}

// The allocation of every script object, string and array: the set is
// known, so the flags need no sorting.
void* GC::allocCounted(size_t size, int extraFlags) {
    const int flags = extraFlags | gcFlagCounted | gcFlagHasPointers | gcFlagFinalize;
    if (size <= kMaxSmallObjectSize && !m_stress) [[likely]]
        return allocFromClass(m_allocators[kSetCounted][sizeClassOf(size)], flags);
    return allocGeneral(size, flags);
}

void* GCBase::allocExtra(size_t size, size_t extra, int flags) {
    if (size + extra < size)
        static_cast<GC*>(this)->m_heap->abortObjectTooLarge();
    return alloc(size + extra, flags);
}

void GC::stressAllocation() {
    if (--m_stressCountdown > 0)
        return;
    m_stressCountdown = nextStressGap();
    runStressCollection();
}

// Gaps spread evenly over 1 .. 2 * interval - 1 allocations, so that over a
// run a collection lands at every kind of point, not at a fixed phase.
uint32_t GC::nextStressGap() {
    if (m_stressInterval == 1)
        return 1;
    // splitmix64: a well-mixed sequence from any seed, zero included.
    m_stressRandom += 0x9e3779b97f4a7c15u;
    uint64_t z = m_stressRandom;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9u;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebu;
    z ^= z >> 31;
    return 1 + uint32_t(z % (2 * uint64_t(m_stressInterval) - 1));
}

void GC::runStressCollection() {
    if (m_inStressCollection || m_marking || m_sweeping || isReaping() || m_destroying)
        return;
    m_inStressCollection = true;
    collect(true, true);
    m_inStressCollection = false;
}

void* GC::allocLarge(size_t size, int flags) {
    if (size >= GCLargeObjectAllocator::kTooLargeRequest)
        m_heap->abortObjectTooLarge();
    const size_t rounded = (size + 7) & ~size_t(7);
    if (rounded >= GCLargeObjectAllocator::kTooLargeRounded)
        m_heap->abortObjectTooLarge();
    const size_t usable = GCLargeObjectAllocator::pagesFor(rounded) * kPageSize - kLargeObjectHeaderSize;
    if (m_policy.chargeAllocation(usable))
        collectionWork();
    return m_largeAllocator.alloc(rounded, flags);
}

void GCBase::freeObject(void* object) {
    if (object == nullptr)
        return;
    pageHeaderOf(object)->alloc->free(object);
}

void* GC::allocPages(size_t pages, bool zero, bool mayFail) {
    const int flags = heapFlagExpand | (zero ? heapFlagZero : 0) | (mayFail ? heapFlagMayFail : 0);
    void* memory = m_heap->alloc(pages, flags);
    if (memory != nullptr)
        m_policy.addPages(pages);
    return memory;
}

void GC::releasePages(void* start, size_t pages) {
    m_pageMap.clear(start, pages);
    m_heap->freeNoOOM(start);
    m_policy.removePages(pages);
}

void GC::chargeQuickListBudget(GCSizeClassAllocator* requester, size_t bytes) {
    // Give back other allocators' surplus, round-robin, until the charge is
    // covered; one round at most.
    GCSizeClassAllocator* all = &m_allocators[0][0];
    constexpr size_t kAllocators = kAllocatorSetCount * kSizeClassCount;
    for (size_t visited = 0; m_quickListBudget < int64_t(bytes) && visited < kAllocators; visited++) {
        GCSizeClassAllocator& allocator = all[m_quickListCursor];
        m_quickListCursor = (m_quickListCursor + 1) % kAllocators;
        if (&allocator != requester)
            m_quickListBudget += int64_t(allocator.coalesceQuickList());
    }
    m_quickListBudget -= int64_t(bytes);
}

void GC::coalesceAllQuickLists() {
    for (auto& set : m_allocators)
        for (GCSizeClassAllocator& allocator : set)
            m_quickListBudget += int64_t(allocator.coalesceQuickList());
}

void GC::finishLazySweeps() {
    coalesceAllQuickLists();
    for (auto& set : m_allocators)
        for (GCSizeClassAllocator& allocator : set)
            allocator.sweepAllPending();
}

void GC::signalDependentAllocation(size_t bytes, int kind) {
    if (kind == 0 || kind == 1)
        m_dependentMemory[kind] += bytes;
    if (m_policy.signalDependentAllocation(bytes))
        collectionWork();
}

void GC::signalDependentDeallocation(size_t bytes, int kind) {
    if (kind == 0 || kind == 1)
        m_dependentMemory[kind] -= std::min(bytes, m_dependentMemory[kind]);
    m_policy.signalDependentDeallocation(bytes);
}

size_t GC::dependentMemory(int kind) const {
    return (kind == 0 || kind == 1) ? m_dependentMemory[kind] : 0;
}

// ---- Finding objects ---------------------------------------------------------

GC* GCBase::gcOf(const void* object) {
    return pageHeaderOf(object)->gc;
}

GCBase* GCBase::of(const void* object) {
    return pageHeaderOf(object)->gc;
}

size_t GCBase::itemSize(const void* object) {
    return pageHeaderOf(object)->size;
}

bool GC::isPointerIntoGCPage(const void* address) const {
    return m_pageMap.kindOf(address) != kPageNotCollected;
}

void* GC::findObjectStart(const void* address) const {
    const uintptr_t a = uintptr_t(address);
    switch (m_pageMap.kindOf(address)) {
        case kPageNotCollected:
            return nullptr;
        case kPageSmallBlock: {
            auto* block = static_cast<GCBlockHeader*>(pageHeaderOf(address));
            if (a < uintptr_t(block->firstItem))
                return nullptr;
            auto* allocator = static_cast<const GCSizeClassAllocator*>(block->alloc);
            return block->firstItem + size_t(allocator->indexOf(block, address)) * block->size;
        }
        case kPageLargeFirst: {
            char* object = reinterpret_cast<char*>(pageHeaderOf(address)) + kLargeObjectHeaderSize;
            return a < uintptr_t(object) ? nullptr : object;
        }
        case kPageLargeTail: {
            uintptr_t page = a & ~uintptr_t(kPageSize - 1);
            do {
                page -= kPageSize;
            } while (m_pageMap.kindOf(reinterpret_cast<const void*>(page)) == kPageLargeTail);
            return reinterpret_cast<char*>(page) + kLargeObjectHeaderSize;
        }
    }
    return nullptr;
}

void GC::setHasWeakRefBit(const void* object, bool on) {
    uint8_t* bits = bitsOf(object);
    if (on) {
        *bits |= kWeakRefBit;
        GCPageHeader* header = pageHeaderOf(object);
        if (header->kind == kSmallBlockPage)
            static_cast<GCBlockHeader*>(header)->flags |= kBlockHasWeakRefs;
    } else {
        *bits &= uint8_t(~kWeakRefBit);
    }
}

bool GC::isReaping() const {
    return m_zct.isReaping();
}

size_t GC::bytesInUse() const {
    size_t total = m_largeAllocator.bytesInUse();
    for (const auto& set : m_allocators)
        for (const GCSizeClassAllocator& allocator : set)
            total += allocator.bytesInUse();
    return total;
}

double GC::secondsSinceCreation() const {
    return double(vmpiTicks() - m_createdTicks) / double(vmpiTicksPerSecond());
}

// ---- Roots and hooks ---------------------------------------------------------

void GC::addRoot(GCRoot* root) {
    VmpiSpinLockHolder hold(&m_rootLock);
    root->m_prev = nullptr;
    root->m_next = m_roots;
    if (m_roots != nullptr)
        m_roots->m_prev = root;
    m_roots = root;
}

void GC::removeRoot(GCRoot* root) {
    VmpiSpinLockHolder hold(&m_rootLock);
    if (root->m_pendingSentinel != nullptr)
        eraseRootItems(root);
    if (root->m_prev != nullptr) {
        root->m_prev->m_next = root->m_next;
    } else {
        m_roots = root->m_next;
    }
    if (root->m_next != nullptr)
        root->m_next->m_prev = root->m_prev;
    root->m_next = root->m_prev = nullptr;
    root->m_gc = nullptr;
}

void GC::addHook(GCEventHooks* hook) {
    hook->m_prev = nullptr;
    hook->m_next = m_hooks;
    if (m_hooks != nullptr)
        m_hooks->m_prev = hook;
    m_hooks = hook;
    if (hook->m_watchesReapedObjects)
        m_reapedObjectWatchers++;
}

void GC::removeHook(GCEventHooks* hook) {
    if (hook->m_prev != nullptr) {
        hook->m_prev->m_next = hook->m_next;
    } else {
        m_hooks = hook->m_next;
    }
    if (hook->m_next != nullptr)
        hook->m_next->m_prev = hook->m_prev;
    hook->m_next = hook->m_prev = nullptr;
    if (hook->m_watchesReapedObjects)
        m_reapedObjectWatchers--;
}

}  // namespace TXgc
