// SortedIntMap: a small ordered map from signed 32-bit keys to one-word
// values (integers or pointers, not owned), in two parallel arrays sorted by
// key. Appending keys in ascending order, the common case while a SWF is
// read frame by frame, costs no search and no shifting.
#pragma once

#include <cstdint>

class SortedIntMap {
public:
    using Value = uintptr_t;

    // Room for 1024 pairs.
    SortedIntMap();
    // Room for `capacity` pairs (none for 0); 2^30 or more is the
    // out-of-memory abort.
    explicit SortedIntMap(int32_t capacity);
    ~SortedIntMap();
    SortedIntMap(const SortedIntMap&) = delete;
    SortedIntMap& operator=(const SortedIntMap&) = delete;

    // The key's index; else the ones' complement (-1 - p) of its insertion
    // point p.
    int32_t find(int32_t key) const;
    // Replaces an existing key's value and answers the old one; else
    // inserts and answers 0.
    Value put(int32_t key, Value value);
    bool contains(int32_t key) const { return find(key) >= 0; }
    // Null (0) outside 0..count-1.
    Value valueAt(int32_t index) const;
    // -1 outside 0..count-1.
    int32_t keyAt(int32_t index) const;
    // The key's index, else that of the greatest smaller key (-1 for none).
    int32_t floorIndex(int32_t key) const;
    // The key's index, else that of the smallest greater key (count for none).
    int32_t ceilingIndex(int32_t key) const;
    int32_t count() const { return m_count; }
    int32_t capacity() const { return m_capacity; }
    // Empties the map; the arrays stay.
    void clear() { m_count = 0; }

private:
    void allocate(int32_t capacity);
    void grow();

    int32_t* m_keys = nullptr;
    Value* m_values = nullptr;
    int32_t m_capacity = 0;
    int32_t m_count = 0;
};
