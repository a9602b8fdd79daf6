#include "vm/names/NamespaceInternTable.h"

#include "memory/GC.h"
#include "memory/GCHeap.h"
#include "memory/SystemMalloc.h"
#include "vm/strings/InternTable.h"
#include "vm/names/Namespace.h"

namespace Nerith {

namespace {

constexpr uintptr_t kEmptyNamespaceSlot = 0;
// As in the string table: steps of 7, 8, 9, ... visit every slot of a
// power-of-two array.
constexpr uint32_t kFirstNamespaceProbeStep = 7;

Namespace* namespaceIn(uintptr_t word) {
    return reinterpret_cast<Namespace*>(word);
}

// URIs are 8-byte aligned strings: the low bits hold only the kind.
uint32_t startSlot(uintptr_t uriAndKind, uint32_t capacity) {
    return uint32_t(uriAndKind >> 3) & (capacity - 1);
}

}  // namespace

NamespaceInternTable::NamespaceInternTable(TXgc::GC* gc)
    : m_gc(gc), m_slots(allocateInternSlots(gc, kInitialCapacity)), m_capacity(kInitialCapacity) {}

NamespaceInternTable::~NamespaceInternTable() {
    for (uint32_t i = 0; i < m_capacity; i++) {
        if (m_slots[i] != kEmptyNamespaceSlot)
            namespaceIn(m_slots[i])->decrementRef();
    }
    TXgc::systemFree(m_slots);
}

uint32_t NamespaceInternTable::probe(uintptr_t uriAndKind, int32_t apiVersion) const {
    const uint32_t mask = m_capacity - 1;
    uint32_t slot = startSlot(uriAndKind, m_capacity);
    for (uint32_t step = kFirstNamespaceProbeStep;; step++) {
        const uintptr_t word = m_slots[slot];
        if (word == kEmptyNamespaceSlot)
            return slot;
        const Namespace* entry = namespaceIn(word);
        if (entry->uriAndKind() == uriAndKind && entry->apiVersion() == apiVersion)
            return slot;
        slot = (slot + step) & mask;
    }
}

Namespace* NamespaceInternTable::find(uintptr_t uriAndKind, int32_t apiVersion) const {
    return namespaceIn(m_slots[probe(uriAndKind, apiVersion)]);
}

Namespace* NamespaceInternTable::intern(Namespace* ns) {
    if (uint64_t(m_live) * 5 >= uint64_t(m_capacity) * 4)
        rebuild(m_capacity * 2);
    const uint32_t slot = probe(ns->uriAndKind(), ns->apiVersion());
    if (m_slots[slot] != kEmptyNamespaceSlot)
        return namespaceIn(m_slots[slot]);
    ns->incrementRef();
    m_slots[slot] = reinterpret_cast<uintptr_t>(ns);
    m_live++;
    return ns;
}

void NamespaceInternTable::dropUnmarked() {
    bool dropped = false;
    for (uint32_t i = 0; i < m_capacity; i++) {
        const uintptr_t word = m_slots[i];
        if (word == kEmptyNamespaceSlot || !TXgc::GC::isWhite(namespaceIn(word)))
            continue;
        // The sweep frees the namespace; the released reference parks
        // nothing the sweep would not take anyway.
        namespaceIn(word)->decrementRef();
        m_slots[i] = kEmptyNamespaceSlot;
        m_live--;
        dropped = true;
    }
    if (dropped)
        rebuild(m_capacity);
}

void NamespaceInternTable::rebuild(uint32_t newCapacity) {
    uintptr_t* const oldSlots = m_slots;
    const uint32_t oldCapacity = m_capacity;
    m_slots = allocateInternSlots(m_gc, newCapacity);
    m_capacity = newCapacity;
    // Entries move with their references.
    for (uint32_t i = 0; i < oldCapacity; i++) {
        if (oldSlots[i] != kEmptyNamespaceSlot) {
            const Namespace* entry = namespaceIn(oldSlots[i]);
            m_slots[probe(entry->uriAndKind(), entry->apiVersion())] = oldSlots[i];
        }
    }
    TXgc::systemFree(oldSlots);
}

}  // namespace Nerith
