// The sweep: presweep hooks, finalization of dead objects, release of empty
// blocks and dead large objects. Blocks that hold both live and dead objects
// are only filed here; their dead objects are reclaimed lazily, when their
// allocator needs room (or at the start of the next cycle).
#include "memory/GC.h"
#include "memory/GCEventHooks.h"
#include "memory/GCHeap.h"

namespace TXgc {

void GC::callPresweepHooks() {
    for (GCEventHooks* hook = m_hooks; hook != nullptr;) {
        GCEventHooks* next = hook->next();
        hook->presweep();
        hook = next;
    }
}

void GC::callPostsweepHooks() {
    for (GCEventHooks* hook = m_hooks; hook != nullptr;) {
        GCEventHooks* next = hook->next();
        hook->postsweep();
        hook = next;
    }
}

void GC::fileEmptyBlock(GCBlockHeader* block) {
    block->next = m_emptyBlocks;
    m_emptyBlocks = block;
}

void GC::releaseEmptyBlocks() {
    while (m_emptyBlocks != nullptr) {
        GCBlockHeader* block = m_emptyBlocks;
        m_emptyBlocks = static_cast<GCBlockHeader*>(block->next);
        static_cast<GCSizeClassAllocator*>(block->alloc)->releaseUnlinkedBlock(block);
        m_sweepReleasedPages++;
    }
    while (m_deadLargeObjects != nullptr) {
        GCLargeObjectHeader* header = m_deadLargeObjects;
        m_deadLargeObjects = static_cast<GCLargeObjectHeader*>(header->next);
        m_sweepReleasedPages += (header->size + kLargeObjectHeaderSize) / kPageSize;
        m_largeAllocator.releaseDead(header);
    }
}

bool GC::sweepPendingSlice() {
    constexpr size_t kBlocksPerClockRead = 16;
    const uint32_t milliseconds = m_fixedOneMsIncrements ? 1 : m_policy.sliceMilliseconds();
    GCAllocationPolicy::Clock clock = m_policy.clock();
    const uint64_t deadline = clock() + uint64_t(milliseconds) * vmpiTicksPerSecond() / 1000;
    bool swept = false;  // every slice makes progress, however short
    for (auto& set : m_allocators) {
        for (GCSizeClassAllocator& allocator : set) {
            while (allocator.hasPendingSweeps()) {
                if (swept && clock() >= deadline)
                    return false;
                for (size_t i = 0; i < kBlocksPerClockRead && allocator.sweepOnePending(); i++) {
                }
                swept = true;
            }
        }
    }
    return true;
}

void GC::sweep() {
    const bool stats = m_heap->settings().gcStats;
    if (stats)
        log("[mem] sweep-start\n");
    coalesceAllQuickLists();
    m_sweeping = true;
    m_zct.beginSweep();
    m_sweeps++;
    m_sweepStartAllocatedPages = m_heap->allocatedPages();
    m_sweepReleasedPages = 0;
    for (auto& set : m_allocators)
        for (GCSizeClassAllocator& allocator : set)
            allocator.beginSweep();
    m_largeAllocator.beginSweep();

    // Presweep hooks may still mark (weak references they read keep their
    // referents): drain what they queued before anything is decided.
    m_presweepRunning = true;
    callPresweepHooks();
    m_presweepRunning = false;
    drainMarkStack();
    handleOverflow();

    finalizeWeakRefs();
    for (auto& set : m_allocators)
        for (GCSizeClassAllocator& allocator : set)
            allocator.finalizePass();
    m_largeAllocator.finalizePass(m_deadLargeObjects);
    m_sweepEpoch ^= 1;

    releaseEmptyBlocks();
    if (m_heap->settings().eagerSweep)
        finishLazySweeps();
    m_heap->decommitAfterSweep();

    m_marking = false;
    m_sweeping = false;
    m_zct.endSweep();
    callPostsweepHooks();

    if (stats) {
        const size_t allocatedNow = m_heap->allocatedPages();
        const size_t dropped =
            m_sweepStartAllocatedPages > allocatedNow ? m_sweepStartAllocatedPages - allocatedNow : 0;
        const size_t pages = m_sweepReleasedPages + dropped;
        const double millis =
            double(vmpiTicks() - m_finalScanStartTicks) * 1000.0 / double(vmpiTicksPerSecond());
        log("[mem] sweep(%d) reclaimed %d whole pages (%d kb) in %.2f millis (%.4f s)\n", int(m_sweeps),
            int(pages), int(pages * 4), millis, secondsSinceCreation());
    }
}

}  // namespace TXgc
