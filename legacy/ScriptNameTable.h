// ScriptNameTable: an open-addressed table keyed by interned names
// (power-of-two capacity, probe steps 7, 8, 9, ..., growth when
// count x 5 + 5 reaches capacity x 4). Names hash by their case-folded
// twin's address, so one table serves both case rules: case-sensitive
// lookups match the same record, case-insensitive ones also a record with the
// same twin.
//
// HeapScriptNameHashTable is the collected holder of one table. Its users:
// the accessor and watch records of an object, the class registry of a
// security context and the player's table from bound-variable paths to
// their boxes. A table made to count its values holds a reference to each
// (boxes are reference counted and die when nothing counted holds them).
#pragma once

#include <cstdint>

#include "memory/GCMember.h"
#include "memory/GCObject.h"

class StringRep16;

namespace TXgc {
class GC;
class GCBase;
}  // namespace TXgc

class ScriptNameTable {
public:
    struct Entry {
        // 0 empty, 1 deleted, else the name record.
        uintptr_t key;
        void* value;
    };
    static constexpr uintptr_t kEmptyKey = 0;
    static constexpr uintptr_t kDeletedKey = 1;

    ScriptNameTable() = default;
    ScriptNameTable(const ScriptNameTable&) = delete;
    ScriptNameTable& operator=(const ScriptNameTable&) = delete;

    // The bucket array of the smallest power of two at least `capacity` and
    // 2, allocated in the collector of `holder` (the collected object this
    // table is a field of). With countsValues each value is a reference-
    // counted record that the table holds a reference to.
    void init(const void* holder, uint32_t capacity, bool countsValues = false);
    // Releases counted values (the holder is dying).
    void destroy();

    // The entry for the key, or the empty entry where it would go.
    Entry* find(StringRep16* key, bool caseSensitive) const;
    // 1 and the value when present.
    int get(StringRep16* key, void** out, bool caseSensitive) const;
    // Inserts or replaces; always 1.
    int insert(StringRep16* key, void* value, bool caseSensitive);
    // 1 when the key was present.
    int remove(StringRep16* key, bool caseSensitive);
    void rehash();

    uint32_t capacity() const { return m_capacity; }
    uint32_t count() const { return m_count; }
    uint32_t deletedCount() const { return m_deleted; }
    // Live entries in bucket order, for walks that visit every entry.
    template <class Visit>
    void forEach(Visit&& visit) const {
        for (uint32_t i = 0; i < m_capacity; i++) {
            if (m_buckets[i].key > kDeletedKey)
                visit(reinterpret_cast<StringRep16*>(m_buckets[i].key), m_buckets[i].value);
        }
    }

private:
    void allocateBuckets(TXgc::GCBase* gc, uint32_t capacity);
    void storeKey(Entry* entry, uintptr_t key);
    void storeValue(Entry* entry, void* value);

    TXgc::GCMember<Entry> m_buckets;
    uint32_t m_capacity = 0;
    uint32_t m_count = 0;
    uint32_t m_deleted = 0;
    bool m_countsValues = false;
};

class HeapScriptNameHashTable : public TXgc::GCObject {
public:
    static constexpr int kAllocFlags = TXgc::gcFlagZero | TXgc::gcFlagHasPointers | TXgc::gcFlagFinalize;

    // A new table of `capacity` buckets in the collector `gc`.
    static HeapScriptNameHashTable* create(TXgc::GC* gc, uint32_t capacity, bool countsValues = false);

    ScriptNameTable& table() { return m_table; }
    const ScriptNameTable& table() const { return m_table; }

    ~HeapScriptNameHashTable() override;

private:
    HeapScriptNameHashTable() = default;

    ScriptNameTable m_table;
};
