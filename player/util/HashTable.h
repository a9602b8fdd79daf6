// HashTable: the player's chained hash table of one-word keys and values.
// Memory, hashing, key comparison and the release of entries are virtual, so
// that subclasses choose their key kinds and ownership. It keeps its load
// below one half by doubling its bucket array (tables start with 127 or 15
// buckets). It does not lock: its owner serialises access.
//
// The walk order of forEach and forEachUntil is part of the contract (some
// answers depend on it): buckets from index 0 upwards, each chain from its
// head, where insertion links new nodes.
#pragma once

#include <cstdint>

class HashTable {
public:
    struct Node {
        Node* next;
        uintptr_t key;
        uintptr_t value;
    };
    using ValueVisitor = void (*)(uintptr_t value, void* data);
    // Returns 0 to stop the walk.
    using EntryVisitor = int (*)(uintptr_t key, uintptr_t value, void* data);

    // A table without buckets (0) refuses every insertion.
    explicit HashTable(int32_t bucketCount);
    // Releases every entry and frees the buckets. A subclass whose entries
    // need releasing calls destroy() in its own destructor, where its
    // releaseEntry is still the one called.
    virtual ~HashTable();
    HashTable(const HashTable&) = delete;
    HashTable& operator=(const HashTable&) = delete;

    // 1 when stored; 0 without buckets or a node. A key already present is
    // replaced: its old entry is released first. Grows once half full.
    int insert(uintptr_t key, uintptr_t value);
    // 1 with the value stored in *value when the key is present.
    int lookup(uintptr_t key, uintptr_t* value) const;
    // 1 when an entry was released and removed.
    int remove(uintptr_t key);
    // Releases and frees every entry.
    void clear();
    void forEach(ValueVisitor visitor, void* data) const;
    void forEachUntil(EntryVisitor visitor, void* data) const;
    // The destructor's work: clear, then free the buckets.
    void destroy();

    int32_t count() const { return m_count; }
    int32_t bucketCount() const { return m_bucketCount; }

protected:
    virtual Node* allocNode();
    virtual void freeNode(Node* node);
    // Zero-filled. 2^30 buckets or more is the implementation-limit abort.
    virtual Node** allocBuckets(int32_t count);
    virtual void freeBuckets(Node** buckets);
    virtual uint32_t hashKey(uintptr_t key) const;
    virtual bool keysEqual(uintptr_t storedKey, uintptr_t probeKey) const;
    virtual void releaseEntry(uintptr_t key, uintptr_t value);

private:
    void init(int32_t bucketCount);
    void grow();
    Node** chainOf(uintptr_t key) const;

    Node** m_buckets = nullptr;
    int32_t m_count = 0;
    int32_t m_bucketCount = 0;
};

// The base behaviour under its own name: the debugger connection's tables.
class IntHashTable : public HashTable {
public:
    using HashTable::HashTable;
    ~IntHashTable() override;
};
