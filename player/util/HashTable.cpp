#include "player/util/HashTable.h"

#include "memory/SystemMalloc.h"
#include "player/util/ImplementationLimit.h"

using TXgc::kSystemMallocZero;
using TXgc::systemFree;
using TXgc::systemMalloc;

HashTable::HashTable(int32_t bucketCount) {
    init(bucketCount);
}

HashTable::~HashTable() {
    destroy();
}

IntHashTable::~IntHashTable() = default;

void HashTable::init(int32_t bucketCount) {
    // Constructors cannot reach a subclass's allocator: the base's serves.
    m_buckets = bucketCount > 0 ? HashTable::allocBuckets(bucketCount) : nullptr;
    m_bucketCount = m_buckets != nullptr ? bucketCount : 0;
    m_count = 0;
}

void HashTable::destroy() {
    clear();
    freeBuckets(m_buckets);
    m_buckets = nullptr;
    m_bucketCount = 0;
}

HashTable::Node* HashTable::allocNode() {
    return static_cast<Node*>(systemMalloc(sizeof(Node), kSystemMallocZero));
}

void HashTable::freeNode(Node* node) {
    systemFree(node);
}

HashTable::Node** HashTable::allocBuckets(int32_t count) {
    if (count >= (1 << 30))
        abortImplementationLimit();
    return static_cast<Node**>(systemMalloc(size_t(count) * sizeof(Node*), kSystemMallocZero));
}

void HashTable::freeBuckets(Node** buckets) {
    systemFree(buckets);
}

uint32_t HashTable::hashKey(uintptr_t key) const {
    return uint32_t(key);
}

bool HashTable::keysEqual(uintptr_t storedKey, uintptr_t probeKey) const {
    return storedKey == probeKey;
}

void HashTable::releaseEntry(uintptr_t, uintptr_t) {}

HashTable::Node** HashTable::chainOf(uintptr_t key) const {
    return &m_buckets[hashKey(key) % uint32_t(m_bucketCount)];
}

int HashTable::insert(uintptr_t key, uintptr_t value) {
    if (m_buckets == nullptr)
        return 0;
    Node** chain = chainOf(key);
    Node* node = *chain;
    while (node != nullptr && !keysEqual(node->key, key))
        node = node->next;
    if (node != nullptr) {
        // A table that owns its keys frees the old one and keeps the new.
        releaseEntry(node->key, node->value);
        node->key = key;
        node->value = value;
    } else {
        node = allocNode();
        if (node == nullptr)
            return 0;
        node->key = key;
        node->value = value;
        node->next = *chain;
        *chain = node;
        m_count++;
    }
    if (m_count >= m_bucketCount / 2)
        grow();
    return 1;
}

void HashTable::grow() {
    const int32_t newCount = m_bucketCount * 2;
    Node** buckets = allocBuckets(newCount);
    if (buckets == nullptr)
        return;
    for (int32_t i = 0; i < m_bucketCount; i++) {
        for (Node* node = m_buckets[i]; node != nullptr;) {
            Node* next = node->next;
            Node** chain = &buckets[hashKey(node->key) % uint32_t(newCount)];
            node->next = *chain;
            *chain = node;
            node = next;
        }
    }
    freeBuckets(m_buckets);
    m_buckets = buckets;
    m_bucketCount = newCount;
}

int HashTable::lookup(uintptr_t key, uintptr_t* value) const {
    if (m_buckets == nullptr)
        return 0;
    for (const Node* node = *chainOf(key); node != nullptr; node = node->next) {
        if (keysEqual(node->key, key)) {
            *value = node->value;
            return 1;
        }
    }
    return 0;
}

int HashTable::remove(uintptr_t key) {
    if (m_buckets == nullptr)
        return 0;
    for (Node** link = chainOf(key); *link != nullptr; link = &(*link)->next) {
        Node* node = *link;
        if (keysEqual(node->key, key)) {
            *link = node->next;
            releaseEntry(node->key, node->value);
            freeNode(node);
            m_count--;
            return 1;
        }
    }
    return 0;
}

void HashTable::clear() {
    if (m_count == 0)
        return;
    for (int32_t i = 0; i < m_bucketCount; i++) {
        Node* node = m_buckets[i];
        m_buckets[i] = nullptr;
        while (node != nullptr) {
            Node* next = node->next;
            releaseEntry(node->key, node->value);
            freeNode(node);
            node = next;
        }
    }
    m_count = 0;
}

void HashTable::forEach(ValueVisitor visitor, void* data) const {
    if (m_count == 0)
        return;
    for (int32_t i = 0; i < m_bucketCount; i++) {
        for (const Node* node = m_buckets[i]; node != nullptr; node = node->next)
            visitor(node->value, data);
    }
}

void HashTable::forEachUntil(EntryVisitor visitor, void* data) const {
    if (m_count == 0)
        return;
    for (int32_t i = 0; i < m_bucketCount; i++) {
        for (const Node* node = m_buckets[i]; node != nullptr; node = node->next) {
            if (visitor(node->key, node->value, data) == 0)
                return;
        }
    }
}
