// Marking: roots, the mark work stacks, conservative and exact scanning,
// overflow recovery and the phases of a collection.
//
// Mark-stack items. The last word pushed is on top; in every multi-word item
// each word has non-zero low two bits, so a walk can find item boundaries.
//
//   item                 words, bottom to top                  effect when popped
//   object               address                               scan the object
//   exact continuation   cursor*4+1, object+3, 6               traceExact with the cursor
//   stack range          origin+1, length+3, start+3, 10       scan with interior pointers
//   object remainder     origin+1, length+3, start+3, 14       scan the rest of a large object
//   root remainder       origin+1, length+3, start+3, 18       scan the rest of a large root
//   root sentinel        root+1, 22                            the root's partial scan is over
//   large protector      object+1, 26                          the object may be freed again
#include <algorithm>

#include "memory/GC.h"
#include "memory/GCHeap.h"
#include "memory/GCLargeObjectAllocator.h"
#include "memory/GCObject.h"
#include "memory/GCRoot.h"
#include "memory/HeapEntryFrame.h"
#include "memory/TaggedWord.h"
#include "memory/ZeroCountTable.h"

namespace TXgc {

namespace {

constexpr uintptr_t kTagExactContinuation = 6;
constexpr uintptr_t kTagRootSentinel = 22;
constexpr uintptr_t kTagLargeProtector = 26;
// Items between clock reads. An item can be a whole small object scanned
// with up to 20 more found from it at once, so a batch of 100 could run half
// a one-millisecond slice past its deadline; a clock read is cheap.
constexpr size_t kItemsPerBatch = 16;
// Barrier segments stay where they are until this many pile up: containers
// that keep being written to would otherwise be rescanned over and over.
constexpr size_t kBarrierSegmentsKept = 8;
// Queued containers the finish may still rescan in its pause.
constexpr size_t kFinishBarrierItems = 256;

GCLargeObjectHeader* largeHeaderOf(const void* object) {
    return GCLargeObjectAllocator::headerOf(object);
}

}  // namespace

// ---- Marking primitives ------------------------------------------------------

void GC::noteMarked(const void* object) {
    GCPageHeader* header = pageHeaderOf(object);
    if (header->kind == kSmallBlockPage)
        static_cast<GCSizeClassAllocator*>(header->alloc)->countMarked();
}

void GC::noteUnmarked(const void* object) {
    GCPageHeader* header = pageHeaderOf(object);
    if (header->kind == kSmallBlockPage)
        static_cast<GCSizeClassAllocator*>(header->alloc)->uncountMarked();
}

void GC::pushGrey(void* object) {
    uint8_t* bits = bitsOf(object);
    if ((*bits & kColourMask) == kWhite)
        noteMarked(object);
    setColour(bits, kGrey);
    if (!m_markStack.push(uintptr_t(object))) {
        // Dropped: overflow recovery finds it again from a black object or a root.
        setColour(bits, kWhite);
        noteUnmarked(object);
        m_markStackOverflow = true;
    }
}

bool GC::needsScanning(const void* object) {
    uint8_t* bits = bitsOf(object);
    if ((*bits & kColourMask) != kWhite)
        return false;
    GCPageHeader* header = pageHeaderOf(object);
    if (header->hasPointers)
        return true;
    // Nothing to scan in a pointer-free object: it is done at once.
    setColour(bits, kBlack);
    noteMarked(object);
    countMarked(1, header->size);
    return false;
}

void GCBase::markReachable(const void* object) {
    GC* const gc = static_cast<GC*>(this);
    if (object != nullptr && gc->needsScanning(object))
        gc->pushGrey(const_cast<void*>(object));
}

void GC::markGreyAndPush(const void* object) {
    if (object == nullptr || (*bitsOf(object) & kColourMask) != kWhite)
        return;
    pushGrey(const_cast<void*>(object));
}

void GCBase::markTaggedValue(uintptr_t value) {
    // The undefined kind is treated as a reference kind too (its payload is
    // normally 0); booleans and integers carry no reference.
    if (collectedReferent(value) != 0 || taggedKind(value) == kTagUndefined)
        markReachable(reinterpret_cast<const void*>(taggedPayload(value)));
}

bool GC::pushMarkItem(uintptr_t word) {
    return m_markStack.push(word);
}

void GCBase::markConservativePointer(uintptr_t word, bool interior) {
    static_cast<GC*>(this)->markConservativeWord(word, interior);
}

void GC::markConservativeWord(uintptr_t word, bool interior) {
    const void* address = reinterpret_cast<const void*>(word);
    void* object;
    switch (m_pageMap.kindOf(address)) {
        case kPageNotCollected:
            return;
        case kPageSmallBlock: {
            auto* block = static_cast<GCBlockHeader*>(pageHeaderOf(address));
            const uintptr_t a = interior ? word : word & ~uintptr_t(7);
            if (a < uintptr_t(block->firstItem))
                return;
            auto* allocator = static_cast<const GCSizeClassAllocator*>(block->alloc);
            object = block->firstItem + size_t(allocator->indexOf(block, address)) * block->size;
            if (!interior && uintptr_t(object) != a)
                return;
            break;
        }
        case kPageLargeFirst: {
            object = reinterpret_cast<char*>(pageHeaderOf(address)) + kLargeObjectHeaderSize;
            if (interior ? word < uintptr_t(object) : (word & ~uintptr_t(7)) != uintptr_t(object))
                return;
            break;
        }
        case kPageLargeTail: {
            if (!interior)
                return;
            object = findObjectStart(address);
            break;
        }
        default:
            return;
    }
    if (!needsScanning(object))
        return;
    if (m_recursionBudget > 0 && m_recursionBytesLeft != 0) {
        m_recursionBudget--;
        setColour(bitsOf(object), kGrey);
        noteMarked(object);
        scanObject(object);
        m_recursionBudget++;
        return;
    }
    pushGrey(object);
}

void GC::markConservativeRange(const void* start, size_t length, bool interior) {
    scanRange(start, length, interior ? RangeKind::stack : RangeKind::rootRemainder, nullptr, interior);
}

// ---- Scanning ------------------------------------------------------------------

void GC::scanObject(void* object) {
    uint8_t* bits = bitsOf(object);
    GCPageHeader* header = pageHeaderOf(object);
    // Normally grey already; a raw mark-stack item may name a white one.
    if ((*bits & kColourMask) == kWhite)
        noteMarked(object);
    setColour(bits, kBlack);
    if (!header->hasPointers)
        return;
    // An exactly traced object whose constructor has not run yet has no
    // tracer: its words are scanned instead.
    if ((*bits & kExactTraceBit) && *static_cast<void**>(object) != nullptr) {
        countMarked(1, header->size);
        traceExactFirst(object);
        return;
    }
    countMarked(1, 0);
    scanRange(object, header->size, RangeKind::objectRemainder, object, false);
}

void GC::traceExactFirst(void* object) {
    auto* traced = static_cast<GCObject*>(object);
    if (!traced->traceExact(this, 0))
        return;
    if (pageHeaderOf(object)->kind == kSmallBlockPage) {
        // Small objects are short enough to finish in one go.
        for (size_t cursor = 1; traced->traceExact(this, cursor); cursor++) {
        }
        return;
    }
    // A large object continues later, from the mark stack; the protector
    // keeps it from being freed while its continuation is pending.
    GCLargeObjectHeader* header = largeHeaderOf(object);
    const uintptr_t items[] = {uintptr_t(object) + 1, kTagLargeProtector, 1 * 4 + 1, uintptr_t(object) + 3,
                               kTagExactContinuation};
    if (!m_markStack.push(items, 2) || !m_markStack.push(items + 2, 3)) {
        m_markStackOverflow = true;
        return;
    }
    header->flags |= kLargeContinuationPending;
}

void GC::traceExactContinue(void* object, size_t cursor) {
    // Explicitly freed while its tracing was pending: the object has been
    // cleared, and with it whatever was left to trace.
    if (*static_cast<void**>(object) == nullptr)
        return;
    // The next continuation goes below whatever this call marks, so those
    // objects are scanned before the next chunk.
    const uintptr_t next[] = {(cursor + 1) * 4 + 1, uintptr_t(object) + 3, kTagExactContinuation};
    uintptr_t* pushed = nullptr;
    if (m_markStack.push(next, 3)) {
        pushed = m_markStack.topAddress() - 2;
    } else {
        m_markStackOverflow = true;
    }
    const bool more = static_cast<GCObject*>(object)->traceExact(this, cursor);
    if (!more && pushed != nullptr)
        m_markStack.erase(pushed, 3);
}

// A stack range is read as it stands, red zones and all. Words there that
// another thread writes (an atomic a watchdog or clock thread updates in a
// frame of this thread) are read without ordering on purpose: each is only a
// candidate address, and a torn or stale value marks at most one object
// more or keeps one alive a cycle longer. The thread sanitizer is told so.
__attribute__((no_sanitize("address", "thread"))) void GC::scanRange(const void* start, size_t length,
                                                                     RangeKind kind, const void* origin,
                                                                     bool interior) {
    uintptr_t begin = (uintptr_t(start) + 7) & ~uintptr_t(7);
    const uintptr_t end = (uintptr_t(start) + length) & ~uintptr_t(7);
    if (end <= begin)
        return;
    size_t bytes = end - begin;
    if (bytes > kScanChunk) {
        // Scan one chunk now and queue the rest, so no single step runs
        // unbounded.
        if (kind == RangeKind::objectRemainder &&
            !(largeHeaderOf(origin)->flags & kLargeContinuationPending)) {
            const uintptr_t protector[] = {uintptr_t(origin) + 1, kTagLargeProtector};
            if (m_markStack.push(protector, 2)) {
                largeHeaderOf(origin)->flags |= kLargeContinuationPending;
            } else {
                m_markStackOverflow = true;
            }
        }
        const bool protectedOrigin =
            kind != RangeKind::objectRemainder || (largeHeaderOf(origin)->flags & kLargeContinuationPending);
        const uintptr_t rest[] = {uintptr_t(origin) + 1, bytes - kScanChunk + 3, begin + kScanChunk + 3,
                                  uintptr_t(kind)};
        if (!protectedOrigin || !m_markStack.push(rest, 4))
            m_markStackOverflow = true;
        bytes = kScanChunk;
    }
    countMarked(0, bytes);
    m_recursionBytesLeft -= std::min(m_recursionBytesLeft, bytes);
    const uintptr_t* word = reinterpret_cast<const uintptr_t*>(begin);
    const uintptr_t* const stop = word + bytes / sizeof(uintptr_t);
    for (; word < stop; word++)
        markConservativeWord(*word, interior);
}

// ---- The mark stack ------------------------------------------------------------

void GC::processItem(uintptr_t top) {
    m_recursionBytesLeft = kMarkRecursionBytes;
    if ((top & 3) == 0) {
        if (top != 0)
            scanObject(reinterpret_cast<void*>(top));
        return;
    }
    switch (top) {
        case kTagExactContinuation: {
            void* object = reinterpret_cast<void*>(m_markStack.pop() - 3);
            const size_t cursor = (m_markStack.pop() - 1) / 4;
            traceExactContinue(object, cursor);
            return;
        }
        case uintptr_t(RangeKind::stack):
        case uintptr_t(RangeKind::objectRemainder):
        case uintptr_t(RangeKind::rootRemainder): {
            const uintptr_t start = m_markStack.pop() - 3;
            const size_t length = m_markStack.pop() - 3;
            const uintptr_t origin = m_markStack.pop() - 1;
            const auto kind = RangeKind(top);
            scanRange(reinterpret_cast<const void*>(start), length, kind,
                      reinterpret_cast<const void*>(origin), kind == RangeKind::stack);
            return;
        }
        case kTagRootSentinel:
            reinterpret_cast<GCRoot*>(m_markStack.pop() - 1)->m_pendingSentinel = nullptr;
            return;
        case kTagLargeProtector:
            largeHeaderOf(reinterpret_cast<void*>(m_markStack.pop() - 1))->flags &=
                uint8_t(~kLargeContinuationPending);
            return;
        default:
            m_heap->abortInconsistentState("unknown mark stack item");
    }
}

void GC::drainMarkStack() {
    while (!m_markStack.isEmpty())
        processItem(m_markStack.pop());
}

void GC::markItems(size_t maxItems) {
    for (size_t i = 0; i < maxItems && !m_markStack.isEmpty(); i++)
        processItem(m_markStack.pop());
}

// ---- Roots -----------------------------------------------------------------------

void GC::markRoot(GCRoot* root, bool drainEach) {
    m_recursionBytesLeft = kMarkRecursionBytes;
    if (root->isExact()) {
        for (size_t cursor = 0; root->traceExact(this, cursor); cursor++) {
        }
    } else {
        const size_t size = root->rangeSize();
        if (size > kScanChunk) {
            // A partial scan of this root (and its remainder items) may sit on
            // the mark stack; the sentinel lets the root's destructor find
            // and erase them. A scan already pending is dropped and redone.
            if (root->m_pendingSentinel != nullptr)
                eraseRootItems(root);
            const uintptr_t sentinel[] = {uintptr_t(root) + 1, kTagRootSentinel};
            if (!m_markStack.push(sentinel, 2)) {
                m_markStackOverflow = true;
                return;
            }
            root->m_pendingSentinel = m_markStack.topAddress() - 1;
        }
        scanRange(root->start(), size, RangeKind::rootRemainder, root, false);
    }
    if (drainEach)
        drainMarkStack();
}

void GC::markRoots(bool drainEach, bool finalPass) {
    if (!finalPass && m_nullWeakRef != nullptr)
        markReachable(m_nullWeakRef);
    VmpiSpinLockHolder hold(&m_rootLock);
    for (GCRoot* root = m_roots; root != nullptr; root = root->m_next)
        if (root->isExact() || root->isDynamicSize() == finalPass)
            markRoot(root, drainEach);
}

void GC::eraseRootItems(GCRoot* root) {
    // Everything of this root lies above its sentinel.
    const uintptr_t origin = uintptr_t(root) + 1;
    uintptr_t* sentinel = root->m_pendingSentinel;
    m_markStack.forEachItemFromTop([&](uintptr_t* item, size_t words) {
        if (words == 4 && item[3] == uintptr_t(RangeKind::rootRemainder) && item[0] == origin)
            m_markStack.erase(item, 4);
        if (item == sentinel) {
            m_markStack.erase(item, 2);
            return false;
        }
        return true;
    });
    root->m_pendingSentinel = nullptr;
}

void GC::clearRootSentinels() {
    VmpiSpinLockHolder hold(&m_rootLock);
    for (GCRoot* root = m_roots; root != nullptr; root = root->m_next)
        root->m_pendingSentinel = nullptr;
}

// ---- Overflow recovery -------------------------------------------------------------

void GC::handleOverflow() {
    while (m_markStackOverflow) {
        m_markStackOverflow = false;
        // Every object dropped from the stack is reachable from a root or
        // from an object already black.
        markRoots(true, false);
        markRoots(true, true);
        rescanBlackObjects();
    }
}

void GC::rescanBlackObjects() {
    for (GCAllocatorSet set : {kSetPointers, kSetPointersFinalized, kSetCounted}) {
        for (GCSizeClassAllocator& allocator : m_allocators[set]) {
            for (GCBlockHeader* block = allocator.firstBlock(); block != nullptr;
                 block = static_cast<GCBlockHeader*>(block->next)) {
                allocator.forEachItem(block, [&](void* item, uint8_t* bits) {
                    if ((*bits & kColourMask) != kBlack)
                        return;
                    scanObject(item);
                    drainMarkStack();
                });
            }
        }
    }
    for (GCPageHeader* h = m_largeAllocator.firstObject(); h != nullptr; h = h->next) {
        auto* header = static_cast<GCLargeObjectHeader*>(h);
        if (!header->hasPointers || (header->bitsByte & kColourMask) != kBlack)
            continue;
        scanObject(GCLargeObjectAllocator::objectOf(header));
        drainMarkStack();
    }
}

// ---- The stack ----------------------------------------------------------------------

uintptr_t GC::currentThreadStackBase() {
    const vmpi_thread_t self = pthread_self();
    if (m_stackBase == 0 || !pthread_equal(m_stackBaseThread, self)) {
        m_stackBase = vmpiThreadStackBase();
        m_stackBaseThread = self;
    }
    return m_stackBase;
}

void GC::scanStackSpilled(void* stackPointer, void* context) {
    GC* gc = static_cast<GC*>(context);
    const uintptr_t sp = uintptr_t(stackPointer);
    const uintptr_t base = gc->currentThreadStackBase();
    const uintptr_t item[] = {1, base - sp + 3, sp + 3, uintptr_t(RangeKind::stack)};
    if (!gc->m_markStack.push(item, 4))
        gc->m_markStackOverflow = true;
    if (gc->m_lowestStackPosition == 0 || sp < gc->m_lowestStackPosition)
        gc->m_lowestStackPosition = sp;
    // Drained inside the spill frame, so the spilled registers stay intact
    // on the stack while it is scanned.
    gc->drainMarkStack();
}

void GC::scanStack() {
    vmpiCallWithRegistersSpilled(&GC::scanStackSpilled, this);
}

// ---- Barrier stack transfer -------------------------------------------------------------

void GC::transferBarrierSegment() {
    // Once the cycle's budget is spent, every queued container is worked off
    // in slices: what the finish still has to rescan is its pause.
    if (m_policy.majorBudgetExhausted()) {
        if (!m_barrierStack.isEmpty())
            moveBarrierStackToMarkStack();
    } else if (m_barrierStack.fullSegmentsBelowTop() > kBarrierSegmentsKept) {
        m_barrierStack.moveOldestSegmentTo(m_markStack);
    }
}

void GC::moveBarrierStackToMarkStack() {
    m_barrierStack.moveAllTo(m_markStack, [this](uintptr_t object) {
        setColour(bitsOf(reinterpret_cast<void*>(object)), kWhite);
        noteUnmarked(reinterpret_cast<void*>(object));
        m_markStackOverflow = true;
    });
}

// ---- Phases ---------------------------------------------------------------------------

void GC::flushMarkCounts() {
    m_policy.countMarkedBytes(m_sliceBytesMarked);
    m_sliceObjectsMarked = 0;
    m_sliceBytesMarked = 0;
}

void GC::startIncrementalMark() {
    if (m_marking)
        return;
    m_policy.signal(PolicyEvent::startIncrementalMark);
    m_incrementsAtCycleStart = m_policy.markIncrements();
    m_marking = true;
    // Blocks still holding marks from the last cycle are swept first, so
    // every object starts this cycle white.
    finishLazySweeps();
    for (auto& set : m_allocators)
        for (GCSizeClassAllocator& allocator : set)
            allocator.forgetMarked();
    if (m_incremental)
        markRoots(false, false);
    flushMarkCounts();
    m_policy.signal(PolicyEvent::endStartIncrementalMark);
    if (m_incremental)
        incrementalMark();
}

void GC::incrementalMark() {
    if (!m_marking || m_sweeping)
        return;
    const uint32_t milliseconds = m_fixedOneMsIncrements ? 1 : m_policy.sliceMilliseconds();
    if (m_markStack.isEmpty())
        transferBarrierSegment();
    if (m_markStack.isEmpty()) {
        m_policy.signal(PolicyEvent::startMarkSlice);
        m_policy.signal(PolicyEvent::endMarkSlice);
        return;
    }
    m_markDepth++;
    m_policy.signal(PolicyEvent::startMarkSlice);
    GCAllocationPolicy::Clock clock = m_policy.clock();
    const uint64_t start = clock();
    const uint64_t deadline = start + uint64_t(milliseconds) * vmpiTicksPerSecond() / 1000;
    flushMarkCounts();
    size_t objects = 0;
    size_t bytes = 0;
    do {
        markItems(std::min(kItemsPerBatch, m_markStack.count()));
        objects += m_sliceObjectsMarked;
        bytes += m_sliceBytesMarked;
        flushMarkCounts();
        if (m_markStack.isEmpty())
            transferBarrierSegment();
    } while (clock() < deadline && !m_markStack.isEmpty());
    const double millis = double(clock() - start) * 1000.0 / double(vmpiTicksPerSecond());
    m_policy.signal(PolicyEvent::endMarkSlice);
    m_markDepth--;
    if (m_heap->settings().gcStats) {
        const double kbPerMs = millis > 0 ? double(bytes) / 1024.0 / millis : 0;
        log("[mem] mark(%d) %d objects (%d kb %d mb/s) in %.2f millis (%.4f s)\n",
            int(m_policy.markIncrements() - m_incrementsAtCycleStart), int(objects), int(bytes / 1024),
            int(kbPerMs), millis, secondsSinceCreation());
    }
}

void GC::finalScan(bool scanStackToo) {
    for (;;) {
        markRoots(false, true);
        if (scanStackToo) {
            scanStack();
        } else {
            drainMarkStack();
        }
        if (!m_markStackOverflow)
            return;
        // Objects dropped while scanning the stack are found only from the
        // stack: recover, then scan it again.
        handleOverflow();
    }
}

void GC::finishIncrementalMark(bool scanStackToo, bool okToShrink) {
    // Sweeping without a finished mark would free everything.
    if (!m_marking || m_sweeping || isReaping())
        return;
    drainMarkStack();
    handleOverflow();
    m_finalScanStartTicks = vmpiTicks();
    m_policy.signal(PolicyEvent::startFinalRootAndStackScan);
    moveBarrierStackToMarkStack();
    markRoots(false, false);
    finalScan(scanStackToo);
    clearRootSentinels();
    m_markStack.clear();
    m_barrierStack.clear();
    m_zct.releaseSparePages();
    flushMarkCounts();
    m_policy.signal(PolicyEvent::endFinalRootAndStackScan);
    m_policy.signal(PolicyEvent::startFinalizeAndSweep);
    sweep();
    m_policy.signal(okToShrink ? PolicyEvent::endFinalizeAndSweep : PolicyEvent::endFinalizeAndSweepNoShrink);
}

void GC::collect(bool scanStackToo, bool okToShrink) {
    if (m_disabled || m_markDepth > 0 || m_sweeping || isReaping())
        return;
    m_zct.reap(scanStackToo);
    if (!m_marking)
        startIncrementalMark();
    if (m_marking)
        finishIncrementalMark(scanStackToo, okToShrink);
    finishLazySweeps();
    m_policy.clearFullCollectionQueued();
}

void GC::collectionWork() {
    if (m_disabled)
        return;
    if (!m_incremental) {
        collect(true, true);
        return;
    }
    if (m_sweeping || isReaping() || m_markDepth > 0)
        return;
    if (!m_marking) {
        // The cycle starts once the last one's sweeps are done, so its start
        // does not have to finish them all at once.
        if (sweepPendingSlice())
            startIncrementalMark();
        else
            m_policy.endSweepSlice();
    } else if (m_policy.majorBudgetExhausted() && (markingNearlyDone() || m_policy.cycleOverdue())) {
        finishIncrementalMark(true, true);
    } else {
        incrementalMark();
    }
}

// The finish runs in one piece: it should only have the roots, the stack and
// a few queued containers left to scan.
bool GC::markingNearlyDone() const {
    return m_markStack.isEmpty() && m_barrierStack.count() <= kFinishBarrierItems;
}

void GC::collectIfImminent(double fraction) {
    fraction = std::clamp(fraction, 0.25, 1.0);
    if (m_policy.usedFraction() > fraction)
        collect(true, false);
}

void GC::clearAllMarks() {
    const uint8_t unswept = uint8_t(m_sweepEpoch ^ 1);
    for (auto& set : m_allocators)
        for (GCSizeClassAllocator& allocator : set)
            allocator.clearMarks(unswept);
    m_largeAllocator.clearMarks();
}

void GC::abandonCollection() {
    if (!m_marking && !m_sweeping)
        return;
    clearRootSentinels();
    m_markStack.clear();
    m_barrierStack.clear();
    if (m_sweeping) {
        // Blocks the interrupted sweep already filed keep only finalized
        // dead objects and live (black) ones: reclaim them before the marks go.
        releaseEmptyBlocks();
        for (auto& set : m_allocators)
            for (GCSizeClassAllocator& allocator : set)
                allocator.sweepAllPending();
    }
    clearAllMarks();
    m_markStackOverflow = false;
    m_recursionBudget = kMarkRecursionBudget;
    m_markDepth = 0;
    m_presweepRunning = false;
    m_sweeping = false;
    m_marking = false;
}

}  // namespace TXgc
