// RCObject: the base of every reference-counted collected object.
//
// Counts are deferred: only references held in collected objects (through
// RCMember or GC::writeBarrierRC) are counted, never references from the stack
// or from registers. An object whose count drops to zero is parked in its
// collector's ZeroCountTable and freed by the next reap unless the stack or
// stack memory still points at it. Cycles and stuck counts are left to the
// tracing collector.
#pragma once

#include <cstddef>
#include <cstdint>

#include "memory/GCObject.h"

namespace TXgc {

class GC;

// GCObject is the primary base (word 0 the vtable, whose destructor the
// collector runs as the finalizer); the count word follows it.
class RCObject : public GCObject {
public:
    // Layout of the count word (word 1, right after the vtable pointer).
    static constexpr uint32_t kCountMask = 0xFFu;        // references + 1
    static constexpr uint32_t kStuckCount = 0xFFu;       // stored count that sticks
    static constexpr uint32_t kIndexShift = 8;           // ZeroCountTable index
    static constexpr uint32_t kIndexMask = 0x0FFFFF00u;  // bits 8-27
    static constexpr uint32_t kUserBit = 1u << 28;       // preserved, never used here
    static constexpr uint32_t kPinnedBit = 1u << 29;     // must survive the running reap
    static constexpr uint32_t kStuckBit = 1u << 30;      // count no longer maintained
    static constexpr uint32_t kInTableBit = 1u << 31;    // in the ZeroCountTable
    // What a counting operation or a table insert keeps of the old word.
    static constexpr uint32_t kKeptBits = kCountMask | kUserBit | kStuckBit;

    // Allocates from the counted allocator set of `gc` (holds pointers,
    // finalized); extraFlags may add gcFlagExactTrace or gcFlagZero
    // (never gcFlagMayFail: construction needs the memory). A small item
    // comes as its last owner left it, whatever the flags: the class
    // initialises every field.
    static void* operator new(size_t size, GC* gc, int extraFlags = 0);
    // Both free through the object's allocator: the deleting destructor, and
    // the cleanup of a constructor that throws.
    static void operator delete(void* object);
    static void operator delete(void* object, GC* gc, int extraFlags);

    // Count word 1 (no references) and straight into the zero-count table:
    // an object nobody stores anywhere dies at the next reap.
    RCObject();
    // Leaves the table and sets the count word to 0, so later counting
    // operations on the dead object change nothing.
    ~RCObject() override;

    RCObject(const RCObject&) = delete;
    RCObject& operator=(const RCObject&) = delete;

    // ---- Counting (a counted store does one of each) ----
    inline void incrementRef();
    inline void decrementRef();

    // ---- State ----
    uint32_t countWord() const { return m_countWord; }
    // References counted, or 0 for an object that is not counted.
    uint32_t refCount() const { return m_countWord == 0 ? 0 : (m_countWord & kCountMask) - 1; }
    bool isCounted() const { return m_countWord != 0; }
    bool isStuck() const { return (m_countWord & kStuckBit) != 0; }
    bool isPinned() const { return (m_countWord & kPinnedBit) != 0; }
    bool isInZeroCountTable() const { return (m_countWord & kInTableBit) != 0; }
    uint32_t zeroCountTableIndex() const { return (m_countWord & kIndexMask) >> kIndexShift; }

    // Counted-store helpers for a value word that may carry a 3-bit tag;
    // words below 8 hold no object.
    static inline void incrementValue(uintptr_t value);
    static inline void decrementValue(uintptr_t value);

private:
    friend class ZeroCountTable;
    // The rare paths, out of line: they need the object's collector.
    void addToZeroCountTable();
    void removeFromZeroCountTable();

    uint32_t m_countWord;
};

inline void RCObject::incrementRef() {
    const uint32_t word = m_countWord;
    if (word == 0 || (word & kStuckBit) != 0)
        return;
    const uint32_t count = (word & kCountMask) + 1;
    if (count == kStuckCount) {
        m_countWord = word + 1 + kStuckBit;
        if (word & kInTableBit)
            removeFromZeroCountTable();
        return;
    }
    m_countWord = word + 1;
    if (word & kInTableBit)
        removeFromZeroCountTable();
}

inline void RCObject::decrementRef() {
    const uint32_t word = m_countWord;
    if (word == 0 || (word & kStuckBit) != 0)
        return;
    const uint32_t count = word & kCountMask;
    if (count <= 1)
        return;
    m_countWord = word - 1;
    if (count == 2)
        addToZeroCountTable();
}

inline void RCObject::incrementValue(uintptr_t value) {
    if (value < 8)
        return;
    reinterpret_cast<RCObject*>(value & ~uintptr_t(7))->incrementRef();
}

inline void RCObject::decrementValue(uintptr_t value) {
    if (value < 8)
        return;
    reinterpret_cast<RCObject*>(value & ~uintptr_t(7))->decrementRef();
}

}  // namespace TXgc
