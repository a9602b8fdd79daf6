// NamespaceInternTable: the core's table of canonical namespaces, so that
// names in equal namespaces compare by identity. A namespace is keyed by its
// URI-and-kind word (the interned URI with the kind) and its API version.
//
// Open addressing over a power-of-two array of words, 0 for an empty slot.
// As with the string table, the array lives outside the collector: an entry
// does not keep its namespace reachable, and the core drops dead entries
// before each sweep (dropUnmarked). Each entry holds one counted reference,
// so the zero-count reaper never frees a namespace the table still names.
// There are no deleted markers: a removal rebuilds the table, which
// restores the probe chains that passed the removed slot.
#pragma once

#include <cstdint>

namespace TXgc {
class GC;
}

namespace Nerith {

class Namespace;

class NamespaceInternTable {
public:
    static constexpr uint32_t kInitialCapacity = 1024;

    explicit NamespaceInternTable(TXgc::GC* gc);
    // Releases every entry's reference; runs on the thread that has entered
    // the collector.
    ~NamespaceInternTable();
    NamespaceInternTable(const NamespaceInternTable&) = delete;
    NamespaceInternTable& operator=(const NamespaceInternTable&) = delete;

    // The entry with this key, or null.
    Namespace* find(uintptr_t uriAndKind, int32_t apiVersion) const;
    // The entry with ns's key; when there is none, ns becomes it. Grows the
    // table first when live entries fill four fifths of it.
    Namespace* intern(Namespace* ns);

    // Before a sweep: entries whose namespaces the collector has not marked
    // leave the table, which is then rebuilt at the same size.
    void dropUnmarked();

    uint32_t liveCount() const { return m_live; }
    uint32_t capacity() const { return m_capacity; }

private:
    // The slot holding the key, else the empty slot that ends its probe.
    uint32_t probe(uintptr_t uriAndKind, int32_t apiVersion) const;
    void rebuild(uint32_t newCapacity);

    TXgc::GC* const m_gc;
    uintptr_t* m_slots;
    uint32_t m_capacity;
    uint32_t m_live = 0;
};

}  // namespace Nerith
