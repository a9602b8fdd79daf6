#include "memory/ZeroCountTable.h"

#include "memory/GC.h"
#include "memory/GCEventHooks.h"
#include "memory/GCHeap.h"
#include "memory/GCStackMemory.h"

namespace TXgc {

namespace {

constexpr uint32_t kPageMask = ZeroCountTable::kEntriesPerPage - 1;
constexpr uint32_t kPageIndexShift = 10;
static_assert((1u << kPageIndexShift) == ZeroCountTable::kEntriesPerPage);

// Table pages and the index are whole heap pages.
constexpr size_t kHeapPagesPerTablePage = ZeroCountTable::kEntriesPerPage * sizeof(void*) / kPageSize;
static_assert(kHeapPagesPerTablePage * kPageSize == ZeroCountTable::kEntriesPerPage * sizeof(void*));

constexpr uint32_t kTableBits = RCObject::kIndexMask | RCObject::kInTableBit;

}  // namespace

ZeroCountTable::ZeroCountTable(GC* gc, GCStackMemory* stackMemory, bool enabled)
    : m_gc(gc), m_stackMemory(stackMemory), m_enabled(enabled) {
    GCHeap* heap = GCHeap::instance();
    m_index = static_cast<Page*>(heap->alloc(kHeapPagesPerTablePage, heapFlagExpand | heapFlagZero));
    m_page = static_cast<Page>(heap->alloc(kHeapPagesPerTablePage, heapFlagExpand | heapFlagZero));
    m_index[0] = m_page;
    m_indexNext = 1;
    m_top = m_page;
    // Disabled: the page is full from the start, so every add is refused.
    m_limit = enabled ? m_page + kEntriesPerPage : m_top;
}

ZeroCountTable::~ZeroCountTable() {
    GCHeap* heap = GCHeap::instance();
    for (uint32_t i = 0; i < m_indexNext; i++)
        heap->freeNoOOM(m_index[i]);
    heap->freeNoOOM(m_index);
    if (m_pinnedIndex != nullptr) {
        for (uint32_t i = 0; i < m_pinnedPages; i++)
            heap->freeNoOOM(m_pinnedIndex[i]);
        heap->freeNoOOM(m_pinnedIndex);
    }
    releaseSparePages();
}

// ---- Entries ----

RCObject** ZeroCountTable::slotOf(uint32_t index) const {
    if (index >= m_count)
        return nullptr;
    return m_index[index >> kPageIndexShift] + (index & kPageMask);
}

void ZeroCountTable::remove(RCObject* object) {
    const uint32_t index = object->zeroCountTableIndex();
    // During a reap the index may name a slot of the pinned set instead; the
    // slot that holds the object itself is the one to clear.
    RCObject** slot = slotOf(index);
    if (slot != nullptr && *slot == object) {
        *slot = nullptr;
    } else if (m_reaping && index < m_pinnedCount) {
        slot = m_pinnedIndex[index >> kPageIndexShift] + (index & kPageMask);
        if (*slot == object)
            *slot = nullptr;
    }
    object->m_countWord &= ~kTableBits;
}

void ZeroCountTable::addWhenFull(RCObject* object) {
    if (!m_enabled)
        return;

    if (m_sweepMode) {
        // The sweep frees what it has not marked; only survivors are parked.
        if (!GC::isBlack(object))
            return;
        m_top = m_savedTop;
        if (m_top < m_limit) {
            storeEntry(object);
        } else if (Page page = takePage()) {
            startPage(page);
            storeEntry(object);
        }
        m_savedTop = m_top;
        m_top = m_limit;
        return;
    }

    if (!m_reaping && (m_growthAllowance == 0 || m_indexNext >= kMaxPages)) {
        reap(true);
        m_growthAllowance = 1;
        if (m_top < m_limit) {
            storeEntry(object);
            return;
        }
    }
    // Out of room: the object keeps its zero count outside the table and is
    // left to tracing.
    Page page = takePage();
    if (page == nullptr)
        return;
    startPage(page);
    if (m_growthAllowance > 0)
        m_growthAllowance--;
    storeEntry(object);
}

void ZeroCountTable::startPage(Page page) {
    m_index[m_indexNext++] = page;
    m_page = page;
    m_top = page;
    m_limit = page + kEntriesPerPage;
}

ZeroCountTable::Page ZeroCountTable::takePage() {
    if (m_indexNext >= kMaxPages)
        return nullptr;
    return newPage();
}

ZeroCountTable::Page ZeroCountTable::newPage() {
    if (m_spare != nullptr) {
        Page page = m_spare;
        m_spare = reinterpret_cast<Page>(page[0]);
        return page;
    }
    return static_cast<Page>(GCHeap::instance()->alloc(
        kHeapPagesPerTablePage, heapFlagExpand | heapFlagZero | heapFlagMayFail | heapFlagNoStatus));
}

void ZeroCountTable::giveBackPage(Page page) {
    page[0] = reinterpret_cast<RCObject*>(m_spare);
    m_spare = page;
}

void ZeroCountTable::releaseSparePages() {
    while (m_spare != nullptr) {
        Page page = m_spare;
        m_spare = reinterpret_cast<Page>(page[0]);
        GCHeap::instance()->freeNoOOM(page);
    }
}

// ---- Reaping ----

void ZeroCountTable::reap(bool scanStack) {
    if (m_reaping || m_sweepMode || m_gc->isSweeping() || m_count == 0)
        return;
    m_reaping = true;
    m_gc->policy().signal(PolicyEvent::startReap);
    const uint64_t startTicks = vmpiTicks();
    const uint32_t pagesBefore = uint32_t(m_gc->pagesOwned());

    pinFromStack(scanStack);
    for (GCEventHooks* hook = m_gc->firstHook(); hook != nullptr; hook = hook->next())
        hook->prereap();

    uint32_t reaped = 0;
    size_t reapedBytes = 0;
    // The sizes are only for the statistics line.
    const bool logging = m_gc->heap()->settings().gcStats;
    for (;;) {
        if (m_top == m_page) {
            if (m_indexNext == 1)
                break;
            // An emptied page goes to the spares; continue on the one below.
            m_index[--m_indexNext] = nullptr;
            giveBackPage(m_page);
            m_page = m_index[m_indexNext - 1];
            m_limit = m_page + kEntriesPerPage;
            m_top = m_limit;
        }
        RCObject* object = *--m_top;
        m_count--;
        if (object == nullptr)
            continue;
        if (object->m_countWord & RCObject::kPinnedBit) {
            movePinned(object);
            continue;
        }
        object->m_countWord &= ~kTableBits;
        if (m_gc->hasReapedObjectWatchers()) {
            for (GCEventHooks* hook = m_gc->firstHook(); hook != nullptr; hook = hook->next()) {
                if (hook->watchesReapedObjects())
                    hook->prereapObject(object);
            }
        }
        reaped++;
        if (logging)
            reapedBytes += GC::itemSize(object);
        // Counts this drops to zero are added pinned and wait for the next reap.
        object->~RCObject();
        GC::freeObject(object);
    }
    adoptPinnedSet();
    for (GCEventHooks* hook = m_gc->firstHook(); hook != nullptr; hook = hook->next())
        hook->postreap();

    if (reaped > 0 && logging) {
        const uint32_t pagesAfter = uint32_t(m_gc->pagesOwned());
        const uint32_t pagesFreed = pagesBefore > pagesAfter ? pagesBefore - pagesAfter : 0;
        const double millis = double(vmpiTicks() - startTicks) * 1000.0 / double(vmpiTicksPerSecond());
        m_gc->log("[mem] DRC reaped %u objects (%u kb) freeing %u pages (%u kb) in %.2f millis (%.4f s)\n",
                  reaped, unsigned(reapedBytes / 1024), pagesFreed, unsigned(pagesFreed * kPageSize / 1024),
                  millis, m_gc->secondsSinceCreation());
    }
    m_growthAllowance = 1;
    m_reaping = false;
    m_gc->policy().signal(PolicyEvent::endReap);
}

void ZeroCountTable::movePinned(RCObject* object) {
    if (m_pinnedTop == m_pinnedLimit) {
        Page page = takePinnedPage();
        if (page == nullptr) {
            object->m_countWord &= ~(kTableBits | RCObject::kPinnedBit);
            return;
        }
        m_pinnedIndex[m_pinnedPages++] = page;
        m_pinnedTop = page;
        m_pinnedLimit = page + kEntriesPerPage;
    }
    *m_pinnedTop++ = object;
    object->m_countWord = (object->m_countWord & ~(RCObject::kIndexMask | RCObject::kPinnedBit)) |
                          (m_pinnedCount << RCObject::kIndexShift) | RCObject::kInTableBit;
    m_pinnedCount++;
}

ZeroCountTable::Page ZeroCountTable::takePinnedPage() {
    if (m_pinnedPages >= kMaxPages)
        return nullptr;
    if (m_pinnedIndex == nullptr) {
        m_pinnedIndex = static_cast<Page*>(GCHeap::instance()->alloc(
            kHeapPagesPerTablePage, heapFlagExpand | heapFlagZero | heapFlagMayFail | heapFlagNoStatus));
        if (m_pinnedIndex == nullptr)
            return nullptr;
    }
    return newPage();
}

void ZeroCountTable::adoptPinnedSet() {
    if (m_pinnedPages > 0) {
        // The table is down to its first page, empty: the pinned pages replace it.
        giveBackPage(m_index[0]);
        for (uint32_t i = 0; i < m_pinnedPages; i++) {
            m_index[i] = m_pinnedIndex[i];
            m_pinnedIndex[i] = nullptr;
        }
        m_indexNext = m_pinnedPages;
        m_page = m_index[m_indexNext - 1];
        m_top = m_pinnedTop;
        m_limit = m_page + kEntriesPerPage;
        m_count = m_pinnedCount;
    }
    m_pinnedPages = 0;
    m_pinnedTop = m_pinnedLimit = nullptr;
    m_pinnedCount = 0;
}

// ---- Pinning ----

void ZeroCountTable::pinFromStack(bool scanStack) {
    if (scanStack)
        vmpiCallWithRegistersSpilled(&ZeroCountTable::pinStackThunk, this);
    m_stackMemory->forEachPinningRange(&ZeroCountTable::pinRangeThunk, this);
}

void ZeroCountTable::pinStackThunk(void* stackPointer, void* table) {
    ZeroCountTable* self = static_cast<ZeroCountTable*>(table);
    const uintptr_t base = self->m_gc->currentThreadStackBase();
    self->pinRange(stackPointer, base - uintptr_t(stackPointer));
}

void ZeroCountTable::pinRangeThunk(const void* start, size_t length, void* table) {
    static_cast<ZeroCountTable*>(table)->pinRange(start, length);
}

// Reads whatever the range holds (stack frames with their sanitizer red zones
// included): every word is only a candidate address. A candidate may be an
// object whose constructor has not run yet (its allocation came first and a
// constructor argument's allocation started this collection): its count word
// is read and pinned before it has a vtable, which the constructor then
// overwrites, so the dynamic-type check has nothing to guard here. Words
// that other threads write are read unordered, as the marker's stack scan
// reads them.
__attribute__((no_sanitize("address", "vptr", "thread"))) void ZeroCountTable::pinRange(const void* start,
                                                                                       size_t length) {
    const uintptr_t lowest = m_gc->lowestPageAddress();
    const uintptr_t highest = m_gc->highestPageAddress();
    const uintptr_t* word = reinterpret_cast<const uintptr_t*>((uintptr_t(start) + 7) & ~uintptr_t(7));
    const uintptr_t* end = reinterpret_cast<const uintptr_t*>((uintptr_t(start) + length) & ~uintptr_t(7));
    for (; word < end; word++) {
        const uintptr_t candidate = *word & ~uintptr_t(7);
        if (candidate < lowest || candidate > highest)
            continue;
        void* object = m_gc->findObjectStart(reinterpret_cast<const void*>(candidate));
        if (object == nullptr || !GC::isCounted(object) || GC::isFree(object))
            continue;
        RCObject* counted = static_cast<RCObject*>(static_cast<GCObject*>(object));
        if (counted->m_countWord != 0)
            counted->m_countWord |= RCObject::kPinnedBit;
    }
}

// ---- Collector phases ----

void ZeroCountTable::beginSweep() {
    m_savedTop = m_top;
    m_top = m_limit;
    m_sweepMode = true;
}

void ZeroCountTable::endSweep() {
    m_top = m_savedTop;
    m_sweepMode = false;
}

void ZeroCountTable::abandon() {
    if (m_sweepMode)
        endSweep();
    // Objects of an interrupted reap's pinned set leave the table with it;
    // their zero counts are left to tracing.
    for (uint32_t i = 0; i < m_pinnedPages; i++) {
        Page page = m_pinnedIndex[i];
        RCObject** end = i + 1 == m_pinnedPages ? m_pinnedTop : page + kEntriesPerPage;
        for (RCObject** slot = page; slot < end; slot++) {
            if (*slot != nullptr)
                (*slot)->m_countWord &= ~kTableBits;
        }
        giveBackPage(page);
        m_pinnedIndex[i] = nullptr;
    }
    m_pinnedPages = 0;
    m_pinnedTop = m_pinnedLimit = nullptr;
    m_pinnedCount = 0;
    m_reaping = false;
}

}  // namespace TXgc
