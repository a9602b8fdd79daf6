// StringHashTable: a HashTable keyed by C strings. Keys hash without regard
// to ASCII case even when they compare with it, so equal keys always land
// in the same bucket. Values are never released by the table.
#pragma once

#include "player/util/HashTable.h"

class StringHashTable : public HashTable {
public:
    enum Flags : uint8_t {
        kCaseSensitive = 1,
        // Keys come from systemMalloc and are freed with their entry.
        kOwnsKeys = 2,
    };

    StringHashTable(int32_t bucketCount, uint8_t flags);
    ~StringHashTable() override;

    uint8_t flags() const { return m_flags; }

protected:
    uint32_t hashKey(uintptr_t key) const override;
    bool keysEqual(uintptr_t storedKey, uintptr_t probeKey) const override;
    void releaseEntry(uintptr_t key, uintptr_t value) override;

private:
    uint8_t m_flags;
};
