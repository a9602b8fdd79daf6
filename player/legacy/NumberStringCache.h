// NumberStringCache: the interned texts of small non-negative integers, so
// that converting array indexes and counters to text does not format and
// look up the same text again. Slot n holds the record of n's text once it
// was asked for. The cache starts with 100 slots and grows by a quarter
// when an integer just past its end is asked for, up to 999999.
//
// Like the name table it holds its records weakly: before each sweep the
// slots of records the collection did not keep are emptied.
#pragma once

#include <cstdint>

class StringRep16;

class NumberStringCache {
public:
    static constexpr int32_t kInitialCount = 100;
    static constexpr int32_t kLargestCached = 999999;

    NumberStringCache() = default;
    ~NumberStringCache();
    NumberStringCache(const NumberStringCache&) = delete;
    NumberStringCache& operator=(const NumberStringCache&) = delete;

    // `count` empty slots.
    void allocate(int32_t count);
    void release();

    // The slot of n, grown into when n lies just past the end; null when n
    // is not cached (negative, or too far past the end).
    StringRep16** slotFor(int32_t value);
    // The record cached for n, or null.
    StringRep16* cached(int32_t value) const;

    // Before a sweep: forgets records the collection did not keep.
    void sweepUnmarked();

    int32_t count() const { return m_count; }

private:
    StringRep16** m_slots = nullptr;
    int32_t m_count = 0;
};
