// FlatKeyTable: 32-bit values under 64-bit keys in one open-addressed
// array, for tables rebuilt every paint pass and probed far more often than
// added to. A key may hold several values (entries of one hash told apart
// by the caller): find walks them all.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

class FlatKeyTable {
public:
    // Empties the table, keeping its memory.
    void clear() {
        std::fill(m_keys.begin(), m_keys.end(), kEmpty);
        m_count = 0;
    }

    // The first value under the key for which `accept(value)` holds, or
    // UINT32_MAX.
    template <typename Accept>
    uint32_t find(uint64_t key, Accept accept) const {
        if (m_keys.empty()) {
            return UINT32_MAX;
        }
        key |= kUsed;
        for (size_t i = slotOf(key);; i = (i + 1) & m_mask) {
            if (m_keys[i] == kEmpty) {
                return UINT32_MAX;
            }
            if (m_keys[i] == key && accept(m_values[i])) {
                return m_values[i];
            }
        }
    }
    uint32_t find(uint64_t key) const {
        return find(key, [](uint32_t) { return true; });
    }

    void add(uint64_t key, uint32_t value) {
        if (2 * (m_count + 1) > m_keys.size()) {
            grow();
        }
        put(key | kUsed, value);
        m_count++;
    }

private:
    static constexpr uint64_t kEmpty = 0;
    static constexpr uint64_t kUsed = uint64_t(1) << 63;  // no stored key is empty

    size_t slotOf(uint64_t key) const { return size_t((key * 0x9e3779b97f4a7c15ull) >> m_slotShift); }

    void put(uint64_t key, uint32_t value) {
        size_t i = slotOf(key);
        while (m_keys[i] != kEmpty) {
            i = (i + 1) & m_mask;
        }
        m_keys[i] = key;
        m_values[i] = value;
    }

    void grow() {
        std::vector<uint64_t> keys(std::max<size_t>(1024, 2 * m_keys.size()), kEmpty);
        std::vector<uint32_t> values(keys.size());
        keys.swap(m_keys);
        values.swap(m_values);
        m_mask = m_keys.size() - 1;
        m_slotShift = 64 - std::countr_zero(m_keys.size());
        for (size_t i = 0; i < keys.size(); i++) {
            if (keys[i] != kEmpty) {
                put(keys[i], values[i]);
            }
        }
    }

    std::vector<uint64_t> m_keys;
    std::vector<uint32_t> m_values;
    size_t m_mask = 0;
    int m_slotShift = 64;
    size_t m_count = 0;
};
