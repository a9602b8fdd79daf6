#include "player/debugger/BitSet.h"

#include <cstring>

#include "player/util/ImplementationLimit.h"

void BitSet::set(uint32_t bit) {
    const int64_t word = bit / 32;
    if (word >= m_capacity) {
        int64_t capacity = m_capacity;
        while (capacity <= word)
            capacity *= 2;
        grow(capacity);
    }
    words()[word] |= uint32_t(1) << (bit % 32);
}

void BitSet::clear(uint32_t bit) {
    const int64_t word = bit / 32;
    if (word < m_capacity)
        words()[word] &= ~(uint32_t(1) << (bit % 32));
}

bool BitSet::test(uint32_t bit) const {
    const int64_t word = bit / 32;
    return word < m_capacity && (words()[word] & uint32_t(1) << (bit % 32)) != 0;
}

void BitSet::grow(int64_t count) {
    if (count >= kMaxWords)
        abortImplementationLimit();
    if (count <= kInlineWords)
        return;
    std::unique_ptr<uint32_t[]> grown(new uint32_t[size_t(count)]());
    std::memcpy(grown.get(), words(), size_t(m_capacity) * sizeof(uint32_t));
    m_array = std::move(grown);
    m_capacity = int32_t(count);
}
