// BitSet: a growable set of small integers (the debugger agent's marks of
// lines with breakpoints and the like). Up to kInlineWords words live in the
// object; more in an owned array. Growing doubles the capacity.
#pragma once

#include <cstdint>
#include <memory>

class BitSet {
public:
    static constexpr int32_t kInlineWords = 4;
    // Counts of words from here on are an implementation-limit abort.
    static constexpr int64_t kMaxWords = int64_t(1) << 30;

    BitSet() = default;
    virtual ~BitSet() = default;

    void set(uint32_t bit);
    void clear(uint32_t bit);
    bool test(uint32_t bit) const;
    // Words of 32 bits.
    int32_t capacity() const { return m_capacity; }

private:
    void grow(int64_t words);
    uint32_t* words() { return m_array != nullptr ? m_array.get() : m_inline; }
    const uint32_t* words() const { return m_array != nullptr ? m_array.get() : m_inline; }

    int32_t m_capacity = kInlineWords;
    uint32_t m_inline[kInlineWords] = {};
    std::unique_ptr<uint32_t[]> m_array;
};
