#include "vm/strings/InternTable.h"

#include "memory/GC.h"
#include "memory/GCHeap.h"
#include "memory/SystemMalloc.h"
#include "vm/strings/VmString.h"

namespace Nerith {

namespace {

constexpr uintptr_t kEmptySlot = 0;
constexpr uintptr_t kDeletedSlot = 1;
// The first step of a probe; each later step is one longer, so the offsets
// are shifted triangular numbers and a probe visits every slot of a
// power-of-two array.
constexpr uint32_t kFirstProbeStep = 7;

bool holdsString(uintptr_t word) {
    return word > kDeletedSlot;
}

String* stringIn(uintptr_t word) {
    return reinterpret_cast<String*>(word);
}

uint32_t startSlot(int32_t hash, uint32_t capacity) {
    return uint32_t(hash) & (capacity - 1) & 0x7FFFFFFFu;
}

struct StringKey {
    String* string;
    int32_t hash() const { return string->hash(); }
    bool matches(String* entry) const { return entry->equals(string); }
};

struct Latin1Key {
    const char* text;
    int32_t length;
    int32_t hash() const { return String::hashLatin1(text, length); }
    bool matches(String* entry) const { return entry->equalsLatin1(text, length); }
};

struct UTF16Key {
    const char16_t* units;
    int32_t length;
    int32_t hash() const { return String::hashUTF16(units, length); }
    bool matches(String* entry) const { return entry->equalsUTF16(units, length); }
};

struct UnsignedKey {
    uint32_t value;
    int32_t hash() const { return String::hashUint(value); }
    bool matches(String* entry) const {
        uint32_t index = 0;
        return entry->parseIndex(index) && index == value;
    }
};

}  // namespace

InternTable::InternTable(TXgc::GC* gc)
    : m_gc(gc), m_slots(allocateInternSlots(gc, kInitialCapacity)), m_capacity(kInitialCapacity) {}

InternTable::~InternTable() {
    for (uint32_t i = 0; i < m_capacity; i++) {
        if (holdsString(m_slots[i]))
            stringIn(m_slots[i])->decrementRef();
    }
    TXgc::systemFree(m_slots);
}

uintptr_t* allocateInternSlots(TXgc::GC* gc, uint32_t capacity) {
    if (capacity > InternTable::kMaxCapacity)
        gc->heap()->abortObjectTooLarge();
    return static_cast<uintptr_t*>(
        TXgc::systemMalloc(size_t(capacity) * sizeof(uintptr_t), TXgc::kSystemMallocZero));
}

uint32_t InternTable::probe(String* key) {
    return find(StringKey{key});
}

uint32_t InternTable::probeLatin1(const char* text, int32_t length) {
    return find(Latin1Key{text, length});
}

uint32_t InternTable::probeUTF16(const char16_t* units, int32_t length) {
    return find(UTF16Key{units, length});
}

uint32_t InternTable::probeUnsigned(uint32_t value) {
    return find(UnsignedKey{value});
}

template <class Key>
uint32_t InternTable::find(const Key& key) {
    rebuildIfCrowded();
    const uint32_t mask = m_capacity - 1;
    uint32_t slot = startSlot(key.hash(), m_capacity);
    // Without deleted markers nothing needs remembering on the way.
    if (m_deleted == 0) {
        for (uint32_t step = kFirstProbeStep;; step++) {
            const uintptr_t word = m_slots[slot];
            if (word == kEmptySlot || key.matches(stringIn(word)))
                return slot;
            slot = (slot + step) & mask;
        }
    }
    uint32_t firstDeleted = UINT32_MAX;
    for (uint32_t step = kFirstProbeStep;; step++) {
        const uintptr_t word = m_slots[slot];
        if (word == kEmptySlot)
            return firstDeleted != UINT32_MAX ? firstDeleted : slot;
        if (word == kDeletedSlot) {
            if (firstDeleted == UINT32_MAX)
                firstDeleted = slot;
        } else if (key.matches(stringIn(word))) {
            return slot;
        }
        slot = (slot + step) & mask;
    }
}

String* InternTable::at(uint32_t slot) const {
    const uintptr_t word = m_slots[slot];
    return holdsString(word) ? stringIn(word) : nullptr;
}

void InternTable::insert(uint32_t slot, String* string) {
    if (m_slots[slot] == kDeletedSlot)
        m_deleted--;
    string->setInterned();
    string->incrementRef();
    m_slots[slot] = reinterpret_cast<uintptr_t>(string);
    m_live++;
}

void InternTable::dropUnmarked() {
    for (uint32_t i = 0; i < m_capacity; i++) {
        const uintptr_t word = m_slots[i];
        if (!holdsString(word) || !TXgc::GC::isWhite(stringIn(word)))
            continue;
        // The sweep frees the string; releasing the table's reference now
        // parks nothing in the zero-count table (a sweep filters out what it
        // has not marked).
        stringIn(word)->clearInterned();
        stringIn(word)->decrementRef();
        m_slots[i] = kDeletedSlot;
        m_live--;
        m_deleted++;
    }
    m_changes++;
}

void InternTable::rebuildIfCrowded() {
    if (uint64_t(m_capacity) * 4 >= (uint64_t(m_live) + m_deleted) * 5 + 5)
        return;
    rebuild(m_capacity < uint64_t(m_live) * 2 ? m_capacity * 2 : m_capacity);
}

void InternTable::rebuild(uint32_t newCapacity) {
    uintptr_t* const slots = allocateInternSlots(m_gc, newCapacity);
    const uint32_t mask = newCapacity - 1;
    for (uint32_t i = 0; i < m_capacity; i++) {
        const uintptr_t word = m_slots[i];
        if (!holdsString(word))
            continue;
        // The entry moves with its reference.
        uint32_t slot = startSlot(stringIn(word)->hash(), newCapacity);
        for (uint32_t step = kFirstProbeStep; slots[slot] != kEmptySlot; step++)
            slot = (slot + step) & mask;
        slots[slot] = word;
    }
    TXgc::systemFree(m_slots);
    m_slots = slots;
    m_capacity = newCapacity;
    m_deleted = 0;
    m_changes++;
}

}  // namespace Nerith
