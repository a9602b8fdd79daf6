#include "player/util/StringHashTable.h"

#include "memory/SystemMalloc.h"
#include "player/util/PlayerCString.h"

namespace {

const char* keyText(uintptr_t key) {
    return reinterpret_cast<const char*>(key);
}

}  // namespace

StringHashTable::StringHashTable(int32_t bucketCount, uint8_t flags)
    : HashTable(bucketCount), m_flags(flags) {}

StringHashTable::~StringHashTable() {
    destroy();
}

uint32_t StringHashTable::hashKey(uintptr_t key) const {
    return playerStrHashNoCase(keyText(key));
}

bool StringHashTable::keysEqual(uintptr_t storedKey, uintptr_t probeKey) const {
    return playerStrEqualCase(keyText(storedKey), keyText(probeKey), m_flags & kCaseSensitive);
}

void StringHashTable::releaseEntry(uintptr_t key, uintptr_t) {
    if (m_flags & kOwnsKeys)
        TXgc::systemFree(reinterpret_cast<void*>(key));
}
