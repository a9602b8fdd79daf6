// InternTable: the core's table of canonical strings, so that names
// with equal text are one object and compare by identity.
//
// Open addressing over a power-of-two array of words: 0 is an empty slot, 1
// a deleted marker, anything else a String with the interned bit. The array
// lives outside the collector, so the collector never scans it: an entry
// does not keep its string reachable, and a string that nothing else refers
// to dies at the next collection. The core drops such entries before the
// sweep (dropUnmarked), leaving deleted markers that later insertions reuse.
// Each entry holds one counted reference, so the zero-count reaper, which
// sees only counts and the stack, never frees a string the table still
// names.
//
// Lookups hash the key's code units (String::hash and friends, which do not
// depend on the storage width), so text in any form finds the same entry
// without a string being made first.
#pragma once

#include <cstdint>

namespace TXgc {
class GC;
}

namespace Nerith {

class String;

class InternTable {
public:
    static constexpr uint32_t kInitialCapacity = 1024;
    // More entries than this is the collector's too-large abort.
    static constexpr uint32_t kMaxCapacity = 0x3FFFFFFFu;

    explicit InternTable(TXgc::GC* gc);
    // Releases every entry's reference; runs on the thread that has entered
    // the collector.
    ~InternTable();
    InternTable(const InternTable&) = delete;
    InternTable& operator=(const InternTable&) = delete;

    // ---- Lookups ----
    // Each may first rebuild a crowded table, then answers the slot of the
    // equal string, else the slot an insertion of the key takes (the first
    // deleted marker passed, else the empty slot that ended the probe).
    uint32_t probe(String* key);
    uint32_t probeLatin1(const char* text, int32_t length);
    uint32_t probeUTF16(const char16_t* units, int32_t length);
    // The string whose text is the decimal form of value (read as an array
    // index).
    uint32_t probeUnsigned(uint32_t value);

    // The string in the slot; null for an empty slot or a deleted marker.
    String* at(uint32_t slot) const;
    // Makes `string` the canonical copy of its text in a slot a probe
    // answered with no match: sets its interned bit and counts a reference.
    void insert(uint32_t slot, String* string);

    // ---- Maintenance ----
    // Before a sweep: entries whose strings the collector has not marked
    // become deleted markers. The table keeps its size.
    void dropUnmarked();
    // Grows with every rebuild and every maintenance pass: a slot answered
    // before an allocation (which may collect) is stale when this changed.
    uint32_t changeCount() const { return m_changes; }

    // ---- Counters ----
    uint32_t liveCount() const { return m_live; }
    uint32_t deletedCount() const { return m_deleted; }
    uint32_t capacity() const { return m_capacity; }

private:
    template <class Key>
    uint32_t find(const Key& key);
    // Rebuilds when live entries and deleted markers fill four fifths of the
    // array: at twice the size when live entries alone fill half of it.
    void rebuildIfCrowded();
    void rebuild(uint32_t newCapacity);

    TXgc::GC* const m_gc;
    uintptr_t* m_slots;
    uint32_t m_capacity;
    uint32_t m_live = 0;
    uint32_t m_deleted = 0;
    uint32_t m_changes = 0;
};

// The zeroed slot array of an intern table (strings or namespaces), from
// the system allocator; more than kMaxCapacity slots is the collector's
// too-large abort.
uintptr_t* allocateInternSlots(TXgc::GC* gc, uint32_t capacity);

}  // namespace Nerith
