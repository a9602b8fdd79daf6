// ZeroCountTable: the reference-counted objects of one collector whose count
// is zero, waiting for a reap.
//
// An entry's position is recorded in the object's count word, so removal is
// one store and never a search. A reap first pins every object the stack or
// the stack-memory segments may still reference, then destroys the rest;
// pinned objects (and objects whose count drops to zero while the reap runs)
// stay for the next reap.
#pragma once

#include <cstddef>
#include <cstdint>

#include "memory/RCObject.h"

namespace TXgc {

class GC;
class GCStackMemory;

class ZeroCountTable {
public:
    // Entries per table page (the count word's index holds 10 bits of page
    // and 10 bits of entry) and the table's whole capacity.
    static constexpr uint32_t kEntriesPerPage = 1024;
    static constexpr uint32_t kMaxPages = 1024;
    static constexpr uint32_t kMaxEntries = kEntriesPerPage * kMaxPages;

    // Takes the index page and the first table page from the GCHeap (both
    // required). With `enabled` false (reference counting off for the
    // collector) nothing is ever added. `stackMemory` is the collector's,
    // whose segments a reap pins from; it need not be constructed yet.
    ZeroCountTable(GC* gc, GCStackMemory* stackMemory, bool enabled);
    ~ZeroCountTable();  // returns every page

    ZeroCountTable(const ZeroCountTable&) = delete;
    ZeroCountTable& operator=(const ZeroCountTable&) = delete;

    // Parks an object whose count just became zero.
    inline void add(RCObject* object);
    // Clears the object's entry (its count went up again, or it is being
    // destroyed) and its table bits.
    void remove(RCObject* object);

    // Destroys every entry that is not pinned. Refused while the collector
    // sweeps, while a reap runs and when the table is empty. With scanStack
    // the thread's stack pins too (stack memory always does).
    void reap(bool scanStack);

    // ---- Collector phases ----
    // While a sweep runs, adds are filtered: an unmarked object is not
    // added (the sweep frees it).
    void beginSweep();
    void endSweep();
    // After an out-of-memory abort: leave sweep mode, forget the pinned set
    // of an interrupted reap and clear the reaping state.
    void abandon();
    // Gives the spare table pages back to the GCHeap.
    void releaseSparePages();

    // ---- State ----
    bool isReaping() const { return m_reaping; }
    // Entries in use, removed ones included (the index the next entry gets).
    uint32_t count() const { return m_count; }

private:
    using Page = RCObject**;

    void addWhenFull(RCObject* object);
    inline void storeEntry(RCObject* object);
    void startPage(Page page);
    Page takePage();
    Page takePinnedPage();
    Page newPage();
    void giveBackPage(Page page);
    RCObject** slotOf(uint32_t index) const;
    void pinFromStack(bool scanStack);
    void pinRange(const void* start, size_t length);
    void movePinned(RCObject* object);
    void adoptPinnedSet();
    static void pinRangeThunk(const void* start, size_t length, void* table);
    static void pinStackThunk(void* stackPointer, void* table);

    GC* m_gc;
    GCStackMemory* m_stackMemory;
    bool m_enabled;
    bool m_reaping = false;
    bool m_sweepMode = false;
    uint32_t m_growthAllowance = 0;

    // The table: index page -> table pages; entries 0 .. m_count - 1.
    Page* m_index = nullptr;
    uint32_t m_indexNext = 0;  // index slots in use
    Page m_page = nullptr;     // current table page
    RCObject** m_top = nullptr;
    RCObject** m_limit = nullptr;
    uint32_t m_count = 0;

    // While a sweep runs the live top is held at the limit, so every add
    // takes the filtering path; the real top waits here.
    RCObject** m_savedTop = nullptr;

    // The pinned set built by a running reap; it becomes the table at the
    // end. Its index page is taken when the first pinned page is needed.
    Page* m_pinnedIndex = nullptr;
    uint32_t m_pinnedPages = 0;
    RCObject** m_pinnedTop = nullptr;
    RCObject** m_pinnedLimit = nullptr;
    uint32_t m_pinnedCount = 0;

    // Emptied table pages kept for reuse (linked through their first word).
    Page m_spare = nullptr;
};

inline void ZeroCountTable::add(RCObject* object) {
    if (m_top < m_limit) {
        storeEntry(object);
        return;
    }
    addWhenFull(object);
}

inline void ZeroCountTable::storeEntry(RCObject* object) {
    *m_top++ = object;
    object->m_countWord = (object->m_countWord & RCObject::kKeptBits) |
                          (m_reaping ? RCObject::kPinnedBit : 0) | (m_count << RCObject::kIndexShift) |
                          RCObject::kInTableBit;
    m_count++;
}

}  // namespace TXgc
