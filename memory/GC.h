// GC: the collector of one player instance. It owns every collected object
// (script objects, strings, namespaces, boxed numbers, engine objects that
// are not freed explicitly): allocation in size classes and large objects,
// incremental mark and sweep with write barriers, deferred reference
// counting, weak references, roots, conservative stack memory and the entry
// protocol that makes a collector single-threaded at a time.
//
// The member functions are implemented in several files, one per concern:
//   GC.cpp                 construction, destruction, allocation, lookup
//   GCMarking.cpp          roots, mark stacks, conservative and exact marking, phases
//   GCBarriers.cpp         incremental write barriers, pointer moves
//   GCSweep.cpp            finalization, sweeping, block release
//   GCStats.cpp            diagnostics lines and statistics
//   GCEntry.cpp            entering and leaving, memory status
//   GCWeakRefs.cpp         weak references
//   GCRCBarriers.cpp       reference-counted stores
//   GCAlloca.cpp           conservative stack memory
#pragma once

#include <cstddef>
#include <cstdint>

#include "memory/CollectorSettings.h"
#include "memory/GCAllocationPolicy.h"
#include "memory/GCBase.h"
#include "memory/GCBlocks.h"
#include "memory/GCLargeObjectAllocator.h"
#include "memory/GCPointerHashtable.h"
#include "memory/GCSizeClassAllocator.h"
#include "memory/GCStackMemory.h"
#include "memory/MarkWorkStack.h"
#include "memory/MemoryStatus.h"
#include "memory/PageKindMap.h"
#include "memory/VMPI.h"
#include "memory/ZeroCountTable.h"

namespace TXgc {

class GCHeap;
class GCRoot;
class GCWeakRef;
class GCEntryGuard;
class GCEventHooks;

// The allocator sets, chosen by (flags & 14).
enum GCAllocatorSet : int {
    kSetPointerFree = 0,
    kSetPointers = 1,
    kSetPointerFreeFinalized = 2,
    kSetPointersFinalized = 3,
    kSetCounted = 4,
    kAllocatorSetCount = 5,
};

class GC final : public GCBase, public MemoryStatusListener {
public:
    // Conservative marking scans at most this deep recursively before it
    // queues objects on the mark stack.
    static constexpr int kMarkRecursionBudget = 20;
    // ... and for at most this many bytes per mark-stack item, so that one
    // item cannot pull a whole wide structure into a single step of a slice.
    static constexpr size_t kMarkRecursionBytes = 4096;
    // Large objects and roots are scanned this many bytes at a time.
    static constexpr size_t kScanChunk = kMaxSmallObjectSize;
    static constexpr int64_t kQuickListBudget = 1966080;

    // ---- Construction ----
    // Must run inside a HeapEntryFrame. GC objects live in systemMalloc
    // memory (operator new), never on the stack the collector scans.
    GC(GCHeap* heap, const CollectorSettings& settings);
    // Runs every remaining finalizer, then returns all memory.
    ~GC() override;
    static void* operator new(size_t size);
    static void operator delete(void* gc);
    GC(const GC&) = delete;
    GC& operator=(const GC&) = delete;

    // ---- Allocation ----
    // alloc for a counted object (RCObject's operator new): `extraFlags` adds
    // zeroing, exact tracing or may-fail to the counted set's flags.
    void* allocCounted(size_t size, int extraFlags);
    // Memory owned by collected objects but allocated elsewhere (kind 0 byte
    // array storage, kind 1 list storage, other kinds only feed the policy).
    void signalDependentAllocation(size_t bytes, int kind);
    void signalDependentDeallocation(size_t bytes, int kind);
    size_t dependentMemory(int kind) const;

    // ---- Finding objects ----
    // Start of this collector's object holding `address`, or null.
    void* findObjectStart(const void* address) const;
    bool isPointerIntoGCPage(const void* address) const;
    uintptr_t lowestPageAddress() const { return m_pageMap.lowest(); }
    uintptr_t highestPageAddress() const { return m_pageMap.highest() + kPageSize - 1; }

    // ---- Object bits ----
    static bool isBlack(const void* object) { return colourOf(object) == kBlack; }
    static bool isWhite(const void* object) { return colourOf(object) == kWhite; }
    static bool isGrey(const void* object) { return colourOf(object) == kGrey; }
    static bool isFree(const void* object) { return colourOf(object) == kFree; }
    static bool isFinalized(const void* object) { return *bitsOf(object) & kFinalizeBit; }
    static bool isExactlyTraced(const void* object) { return *bitsOf(object) & kExactTraceBit; }
    static bool hasWeakRefBit(const void* object) { return *bitsOf(object) & kWeakRefBit; }
    // Also flags a small object's block as holding weak-referenced objects.
    static void setHasWeakRefBit(const void* object, bool on);
    static bool containsPointers(const void* object) { return pageHeaderOf(object)->hasPointers; }
    static bool isCounted(const void* object) { return pageHeaderOf(object)->counted; }

    // ---- Marking (exact tracers and services) ----
    // Every aligned word of the range through markConservativePointer.
    void markConservativeRange(const void* start, size_t length, bool interior);
    // Makes a white object grey and queues it (weak-reference reads during
    // presweep); overflow as everywhere else.
    void markGreyAndPush(const void* object);
    // One raw word on the mark stack; false when the stack cannot grow.
    bool pushMarkItem(uintptr_t word);

    // ---- Collection ----
    void collect(bool scanStack = true, bool okToShrink = true);
    // Run when the allocation budget is used up.
    void collectionWork();
    // A full collection when more than `fraction` (0.25 ... 1) of the cycle's
    // budget is used.
    void collectIfImminent(double fraction);
    void startIncrementalMark();
    void incrementalMark();
    void finishIncrementalMark(bool scanStack, bool okToShrink);
    // Reclaims every block left for lazy sweeping.
    void finishLazySweeps();
    // The marking and sweeping part of an abort: every mark cleared, the
    // collector idle again.
    void abandonCollection();

    // ---- State ----
    bool isSweeping() const { return m_sweeping; }
    bool isPresweepRunning() const { return m_presweepRunning; }
    bool isDestroying() const { return m_destroying; }
    bool isReaping() const;
    bool rcEnabled() const { return m_drcEnabled; }
    GCAllocationPolicy& policy() { return m_policy; }
    GCHeap* heap() const { return m_heap; }
    double secondsSinceCreation() const;

    // ---- Roots ----
    void addRoot(GCRoot* root);
    void removeRoot(GCRoot* root);

    // ---- Event hooks ----
    GCEventHooks* firstHook() { return m_hooks; }
    // Whether a hook listens for each object a reap destroys.
    bool hasReapedObjectWatchers() const { return m_reapedObjectWatchers != 0; }
    void addHook(GCEventHooks* hook);
    void removeHook(GCEventHooks* hook);

    // ---- Entry ----
    bool enter(GCEntryGuard* guard, bool doCollectionWork, bool tryOnly);
    void leave(bool doCollectionWork, GC* previousGC);
    void callWithGCReleased(void (*fn)(void*), void* arg);
    void memoryStatusChange(MemoryStatus oldStatus, MemoryStatus newStatus) override;
    // A queued full collection, else a reap without the stack.
    void runPendingWork();
    bool isOwnedByCurrentThread() const;

    // ---- Weak references ----
    // First step of the sweep's finalize pass.
    void finalizeWeakRefs();
    // Explicit free of an object that has the weak-reference bit.
    void clearWeakRefOf(const void* object);
    GCWeakRef* nullWeakRef() const { return m_nullWeakRef; }

    // ---- Reference counting and stack memory ----
    ZeroCountTable& zct() { return m_zct; }
    void* allocaPush(size_t size, GCAllocaCookie& cookie);
    void allocaPop(void* top);

    // ---- Statistics and diagnostics ----
    size_t bytesInUse() const;
    size_t pagesOwned() const { return m_policy.pagesOwned(); }
    uint32_t sweepCount() const { return m_sweeps; }
    // A diagnostic line through vmpiLog, followed by the gross memory
    // statistics (unless the collector is being destroyed).
    void log(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void printStats();
    void printAllocatorStats();
    // This collector's part of the gross statistics: "[mem] GC 0x..." and
    // printStats.
    void dumpCollectorStats();

    // ---- Introspection for tests ----
    GCSizeClassAllocator& allocator(GCAllocatorSet set, size_t sizeClass) {
        return m_allocators[set][sizeClass];
    }
    static GCAllocatorSet allocatorSetFor(int flags);
    MarkWorkStack& markStackForTesting() { return m_markStack; }
    MarkWorkStack& barrierStackForTesting() { return m_barrierStack; }
    bool markStackOverflowed() const { return m_markStackOverflow; }

private:
    friend class GCBase;
    friend class GCSizeClassAllocator;
    friend class GCLargeObjectAllocator;
    friend class GCRoot;
    friend class GCEntryGuard;
    friend class GCEventHooks;
    friend class GCWeakRef;
    friend class ZeroCountTable;
    friend class GCStackMemory;
    friend class RCObject;

    // Items on the mark stack (see GCMarking.cpp).
    enum class RangeKind : uintptr_t { stack = 10, objectRemainder = 14, rootRemainder = 18 };

    // ---- Allocation internals ----
    // Stress collections first, then the small or the large path.
    void* allocGeneral(size_t size, int flags);
    // The small path: the allocator's item, after its charge to the budget.
    void* allocSmall(size_t size, int normalizedFlags);
    void* allocFromClass(GCSizeClassAllocator& allocator, int normalizedFlags);
    // The same once the charge made collection work due.
    void* allocSmallAfterCharge(GCSizeClassAllocator& allocator, int normalizedFlags);
    void* allocLarge(size_t size, int flags);
    // Counts an allocation down to the next stress collection and runs it.
    void stressAllocation();
    void runStressCollection();
    uint32_t nextStressGap();
    // Charges the quick-list budget for `bytes`, coalescing other allocators
    // round-robin when it is short.
    void chargeQuickListBudget(GCSizeClassAllocator* requester, size_t bytes);
    void creditQuickListBudget(size_t bytes) { m_quickListBudget += int64_t(bytes); }
    void coalesceAllQuickLists();
    void* allocPages(size_t pages, bool zero, bool mayFail);
    void releasePages(void* start, size_t pages);

    // ---- Marking internals ----
    // The bodies of markConservativePointer and getWeakRef.
    void markConservativeWord(uintptr_t word, bool interior);
    GCWeakRef* weakRefOf(const void* object);
    void markRoots(bool drainEach, bool finalPass);
    void markRoot(GCRoot* root, bool drainEach);
    void drainMarkStack();
    void markItems(size_t maxItems);
    void processItem(uintptr_t top);
    void scanObject(void* object);
    void scanRange(const void* start, size_t length, RangeKind kind, const void* origin, bool interior);
    void traceExactFirst(void* object);
    void traceExactContinue(void* object, size_t cursor);
    // A white object with pointers still needs scanning; a white pointer-free
    // one is made black here. False for anything not white.
    bool needsScanning(const void* object);
    void pushGrey(void* object);
    void queueForRescan(const void* container);
    void regreyForMove(const void* container);
    void handleOverflow();
    void rescanBlackObjects();
    void scanStack();
    static void scanStackSpilled(void* stackPointer, void* gc);
    uintptr_t currentThreadStackBase();
    void transferBarrierSegment();
    bool markingNearlyDone() const;
    void moveBarrierStackToMarkStack();
    void eraseRootItems(GCRoot* root);
    void clearRootSentinels();
    void finalScan(bool scanStack);
    void countMarked(size_t objects, size_t bytes) {
        m_sliceObjectsMarked += objects;
        m_sliceBytesMarked += bytes;
    }
    void flushMarkCounts();
    // Keeps the per-allocator count of marked bytes as an object leaves or
    // re-enters white.
    static void noteMarked(const void* object);
    static void noteUnmarked(const void* object);
    void clearAllMarks();

    // ---- Sweep internals ----
    void sweep();
    void callPresweepHooks();
    void callPostsweepHooks();
    void releaseEmptyBlocks();
    void fileEmptyBlock(GCBlockHeader* block);
    // One time-bounded slice of the lazy sweeps left from the last cycle;
    // true when none is left.
    bool sweepPendingSlice();
    size_t reclaimedPagesSinceSweepStart() const;

    // ---- Page bookkeeping ----
    GCHeap* m_heap;
    PageKindMap m_pageMap;

    // ---- Mode ----
    bool m_greedy;
    bool m_disabled;
    bool m_incremental;
    bool m_drcEnabled;
    bool m_fixedOneMsIncrements;
    bool m_stress;
    uint32_t m_stressInterval;
    uint32_t m_stressCountdown = 1;
    uint64_t m_stressRandom;  // state of the gaps' generator

    GCAllocationPolicy m_policy;
    uint64_t m_createdTicks;

    // ---- Phase state ----
    bool m_destroying = false;
    bool m_sweeping = false;
    bool m_presweepRunning = false;
    bool m_inStressCollection = false;
    int m_markDepth = 0;
    bool m_markStackOverflow = false;
    int m_recursionBudget = kMarkRecursionBudget;
    size_t m_recursionBytesLeft = kMarkRecursionBytes;
    uint8_t m_sweepEpoch = 0;
    uint32_t m_incrementsAtCycleStart = 0;
    uint32_t m_sweeps = 0;
    uint64_t m_finalScanStartTicks = 0;
    size_t m_sweepStartAllocatedPages = 0;
    size_t m_sweepReleasedPages = 0;
    size_t m_sliceObjectsMarked = 0;
    size_t m_sliceBytesMarked = 0;

    MarkWorkStack m_markStack;
    MarkWorkStack m_barrierStack;

    // ---- Allocators ----
    GCSizeClassAllocator m_allocators[kAllocatorSetCount][kSizeClassCount];
    GCLargeObjectAllocator m_largeAllocator;
    GCBitTablePool m_bitTablePool;
    GCBlockHeader* m_emptyBlocks = nullptr;  // filed by the finalize pass, released after it
    GCLargeObjectHeader* m_deadLargeObjects = nullptr;
    int64_t m_quickListBudget = kQuickListBudget;
    size_t m_quickListCursor = 0;

    // ---- Roots and hooks ----
    vmpi_spin_lock_t m_rootLock;
    GCRoot* m_roots = nullptr;
    GCEventHooks* m_hooks = nullptr;
    uint32_t m_reapedObjectWatchers = 0;

    // ---- Entry state (GCEntry.cpp) ----
    vmpi_spin_lock_t m_entryLock;
    vmpi_thread_t m_owner{};
    bool m_hasOwner = false;
    uint32_t m_entryCount = 0;
    GCEntryGuard* m_currentGuard = nullptr;
    // Lowest stack address a stack scan of the current entry has seen.
    uintptr_t m_lowestStackPosition = 0;
    // The stack base of the thread that scanned last, cached because finding
    // it can be slow (the main thread's needs the process maps).
    vmpi_thread_t m_stackBaseThread{};
    uintptr_t m_stackBase = 0;

    // ---- Services ----
    GCWeakRef* m_nullWeakRef = nullptr;
    GCPointerHashtable m_weakRefs;
    ZeroCountTable m_zct;
    GCStackMemory m_stackMemory;
    size_t m_dependentMemory[2] = {0, 0};
};

}  // namespace TXgc
