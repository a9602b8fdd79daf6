#include "vm/names/MultinameHashtable.h"

#include <bit>
#include <new>

#include "memory/GC.h"
#include "vm/names/Multiname.h"
#include "vm/names/Namespace.h"
#include "vm/names/NamespaceSet.h"
#include "vm/strings/VmString.h"

namespace Nerith {

using TXgc::GC;

namespace {

struct MultinameEntry {
    String* name;   // counted; null marks an empty slot
    Namespace* ns;  // counted
    uintptr_t value;
    uintptr_t apiWord;
};

// Probing: the home slot from the name's text (its address would make the
// order of the entries, which iteration shows, differ from run to run),
// then steps of 7, 8, 9 ... slots. Over twice the capacity in probes the
// sequence visits every slot, and the load limit keeps one empty, so every
// probe ends.
class Probe {
public:
    Probe(const String* name, uint32_t capacity)
        : m_mask(capacity - 1), m_slot(name != nullptr ? name->placementHash() & m_mask : 0) {}

    uint32_t slot() const { return m_slot; }
    void next() {
        m_slot = (m_slot + m_step) & m_mask;
        m_step++;
    }

private:
    const uint32_t m_mask;
    uint32_t m_slot;
    uint32_t m_step = 7;
};

// Whether the entry answers the key: the same name and namespace, or a
// public namespace of the same URI at a version the entry is visible to.
bool answers(const MultinameEntry& entry, const String* name, const Namespace* ns) {
    if (entry.name != name)
        return false;
    if (entry.ns == ns)
        return true;
    return entry.ns->uriAndKind() == ns->uriAndKind() && entry.ns->kind() == Namespace::kPublic &&
           int64_t(ns->apiVersion()) >= int64_t(entry.apiWord >> 1);
}

bool answersAnyMember(const MultinameEntry& entry, const String* name, const NamespaceSet* set) {
    for (uint32_t i = 0; i < set->count(); i++) {
        if (answers(entry, name, set->namespaceAt(i)))
            return true;
    }
    return false;
}

// Keeps the lowest version stored under the entry.
void noteVersion(MultinameEntry& entry, const Namespace* ns) {
    const uintptr_t twice = uintptr_t(uint32_t(ns->apiVersion())) * 2;
    if (twice < (entry.apiWord & ~MultinameHashtableBase::kOtherUriBit))
        entry.apiWord = twice | (entry.apiWord & MultinameHashtableBase::kOtherUriBit);
}

}  // namespace

// The entries of one table, replaced as a whole when the table grows.
class MultinameEntryBlock final : public TXgc::GCObject {
public:
    static constexpr int kAllocFlags =
        TXgc::gcFlagZero | TXgc::gcFlagHasPointers | TXgc::gcFlagFinalize | TXgc::gcFlagExactTrace;
    // Entries traced per call of the tracer, so that a large table does not
    // make one long marking step.
    static constexpr uint32_t kTraceChunk = 500;

    static MultinameEntryBlock* create(GC* gc, uint32_t capacity, bool pointerValues) {
        void* memory = gc->allocExtra(sizeof(MultinameEntryBlock), size_t(capacity) * sizeof(MultinameEntry),
                                      kAllocFlags);
        return ::new (memory) MultinameEntryBlock(capacity, pointerValues);
    }

    MultinameEntry* entries() { return reinterpret_cast<MultinameEntry*>(this + 1); }
    const MultinameEntry* entries() const { return reinterpret_cast<const MultinameEntry*>(this + 1); }

    // Stores into an entry, with the counts and barriers its fields need.
    void setKey(MultinameEntry& entry, String* name, Namespace* ns) {
        GC* gc = GC::gcOf(this);
        gc->writeBarrierRC(this, &entry.name, name);
        gc->writeBarrierRC(this, &entry.ns, ns);
    }
    void setValue(MultinameEntry& entry, uintptr_t value) {
        if (m_pointerValues)
            GC::gcOf(this)->writeBarrier(this, &entry.value, reinterpret_cast<const void*>(value));
        else
            entry.value = value;
    }
    void clear(MultinameEntry& entry) {
        TXgc::GC::clearRCField(&entry.name);
        TXgc::GC::clearRCField(&entry.ns);
        entry.value = 0;
        entry.apiWord = 0;
    }

    bool traceExact(TXgc::GCBase* gc, size_t cursor) override {
        const uint64_t begin = uint64_t(cursor) * kTraceChunk;
        const uint64_t end = begin + kTraceChunk < m_capacity ? begin + kTraceChunk : m_capacity;
        for (uint64_t i = begin; i < end; i++) {
            const MultinameEntry& entry = entries()[i];
            if (entry.name == nullptr)
                continue;
            gc->markReachable(entry.name);
            gc->markReachable(entry.ns);
            if (m_pointerValues && entry.value != kMultinameNotFoundWord &&
                entry.value != kMultinameAmbiguousWord)
                gc->markReachable(reinterpret_cast<const void*>(entry.value));
        }
        return end < m_capacity;
    }

    ~MultinameEntryBlock() override {
        for (uint32_t i = 0; i < m_capacity; i++)
            clear(entries()[i]);
    }

private:
    MultinameEntryBlock(uint32_t capacity, bool pointerValues)
        : m_capacity(capacity), m_pointerValues(pointerValues) {}

    const uint32_t m_capacity;
    const bool m_pointerValues;
};

MultinameHashtableBase::MultinameHashtableBase(GC* gc, uint32_t capacity, bool pointerValues)
    : m_pointerValues(pointerValues) {
    // Beyond 2^31 entries the block passes the collector's size limit and
    // takes its too-large abort.
    m_capacity = capacity <= 1 ? 1 : capacity > (1u << 31) ? (1u << 31) : std::bit_ceil(capacity);
    m_entries.set(gc, this, MultinameEntryBlock::create(gc, m_capacity, pointerValues));
}

bool MultinameHashtableBase::traceExact(TXgc::GCBase* gc, size_t) {
    if (m_entries)
        gc->markReachable(m_entries.get());
    return false;
}

// ---- Storing ----

void MultinameHashtableBase::putWord(String* name, Namespace* ns, uintptr_t value) {
    if (uint64_t(m_count) * 5 + 5 >= uint64_t(m_capacity) * 4)
        grow();
    MultinameEntryBlock* block = m_entries.get();
    MultinameEntry* entries = block->entries();
    bool otherUri = false;
    for (Probe probe(name, m_capacity);; probe.next()) {
        MultinameEntry& entry = entries[probe.slot()];
        if (entry.name == nullptr) {
            block->setKey(entry, name, ns);
            block->setValue(entry, value);
            entry.apiWord = kApiWordUnversioned | (otherUri ? kOtherUriBit : 0);
            noteVersion(entry, ns);
            m_count++;
            return;
        }
        if (answers(entry, name, ns)) {
            block->setValue(entry, value);
            noteVersion(entry, ns);
            return;
        }
        // Both entries of a name under two URIs carry the note (an entry
        // passed here was marked already when the probe ends at a match).
        if (entry.name == name && entry.ns->uri() != ns->uri()) {
            entry.apiWord |= kOtherUriBit;
            otherUri = true;
        }
    }
}

void MultinameHashtableBase::grow() {
    GC* gc = GC::gcOf(this);
    const uint32_t capacity = m_capacity * 2;
    MultinameEntryBlock* old = m_entries.get();
    MultinameEntryBlock* block = MultinameEntryBlock::create(gc, capacity, m_pointerValues);
    for (uint32_t i = 0; i < m_capacity; i++) {
        MultinameEntry& entry = old->entries()[i];
        if (entry.name == nullptr)
            continue;
        Probe probe(entry.name, capacity);
        while (block->entries()[probe.slot()].name != nullptr)
            probe.next();
        MultinameEntry& moved = block->entries()[probe.slot()];
        block->setKey(moved, entry.name, entry.ns);
        block->setValue(moved, entry.value);
        moved.apiWord = entry.apiWord;
    }
    m_entries.set(gc, this, block);
    m_capacity = capacity;
    // The old block is garbage now; its counts go at once rather than when
    // it is swept.
    for (uint32_t i = 0; i < capacity / 2; i++)
        old->clear(old->entries()[i]);
}

// ---- Lookup ----

int64_t MultinameHashtableBase::find(const String* name, const Namespace* ns) const {
    const MultinameEntry* entries = m_entries->entries();
    for (Probe probe(name, m_capacity);; probe.next()) {
        const MultinameEntry& entry = entries[probe.slot()];
        if (entry.name == nullptr)
            return -1;
        if (answers(entry, name, ns))
            return probe.slot();
    }
}

uintptr_t MultinameHashtableBase::getWord(const String* name, const Namespace* ns) const {
    const int64_t slot = find(name, ns);
    return slot < 0 ? kMultinameNotFoundWord : m_entries->entries()[slot].value;
}

uintptr_t MultinameHashtableBase::getWordInSet(const String* name, const NamespaceSet* set,
                                               Namespace** matched) const {
    uintptr_t result = kMultinameNotFoundWord;
    Namespace* found = nullptr;
    if (name != nullptr && set != nullptr) {
        const MultinameEntry* entries = m_entries->entries();
        for (Probe probe(name, m_capacity);; probe.next()) {
            const MultinameEntry& entry = entries[probe.slot()];
            if (entry.name == nullptr)
                break;
            if (!answersAnyMember(entry, name, set))
                continue;
            if (found == nullptr) {
                result = entry.value;
                found = entry.ns;
                // Without the note no other URI holds the name.
                if ((entry.apiWord & kOtherUriBit) == 0)
                    break;
            } else if (entry.value != result) {
                result = kMultinameAmbiguousWord;
                found = nullptr;
                break;
            }
        }
    }
    if (matched != nullptr)
        *matched = found;
    return result;
}

uintptr_t MultinameHashtableBase::getWordByMultiname(const Multiname& name, Namespace** matched) const {
    if (name.isNsset())
        return getWordInSet(name.name(), name.namespaceSet(), matched);
    const int64_t slot = name.name() != nullptr && name.ns() != nullptr ? find(name.name(), name.ns()) : -1;
    if (matched != nullptr)
        *matched = slot < 0 ? nullptr : m_entries->entries()[slot].ns;
    return slot < 0 ? kMultinameNotFoundWord : m_entries->entries()[slot].value;
}

// ---- Iteration ----

uint32_t MultinameHashtableBase::nextIndex(uint32_t index) const {
    const MultinameEntry* entries = m_entries->entries();
    for (uint32_t slot = index; slot < m_capacity; slot++) {
        if (entries[slot].name != nullptr)
            return slot + 1;
    }
    return 0;
}

String* MultinameHashtableBase::nameAt(uint32_t index) const {
    return m_entries->entries()[index - 1].name;
}

Namespace* MultinameHashtableBase::namespaceAt(uint32_t index) const {
    return m_entries->entries()[index - 1].ns;
}

uintptr_t MultinameHashtableBase::apiWordAt(uint32_t index) const {
    return m_entries->entries()[index - 1].apiWord;
}

uintptr_t MultinameHashtableBase::valueWordAt(uint32_t index) const {
    return m_entries->entries()[index - 1].value;
}

bool MultinameHashtableBase::keyOfWord(uintptr_t value, String** name, Namespace** ns) const {
    for (uint32_t index = nextIndex(0); index != 0; index = nextIndex(index)) {
        if (valueWordAt(index) == value) {
            *name = nameAt(index);
            *ns = namespaceAt(index);
            return true;
        }
    }
    return false;
}

}  // namespace Nerith
