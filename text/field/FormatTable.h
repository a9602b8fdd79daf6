// FormatTable: one of a text field's two format tables (character formats,
// paragraph formats). Stored characters keep a 16-bit index into it, so it
// holds at most 65536 formats; interning finds the first equal entry
// through an index of the formats' hashes and appends new ones. Entries
// change only through mutableAt, after which the owner rebuilds the index
// when it changed what the hash covers.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

template <class Format>
class FormatTable {
public:
    static constexpr int32_t kCapacity = 65536;

    int32_t count() const { return int32_t(m_formats.size()); }
    const Format& at(int32_t index) const { return m_formats[size_t(index)]; }
    Format& mutableAt(int32_t index) { return m_formats[size_t(index)]; }

    // The index of the first equal entry, else of the format appended; -1
    // when the table is full and holds no equal entry.
    int32_t intern(const Format& format) {
        const uint32_t hash = format.hash();
        int32_t found = -1;
        const auto [first, last] = m_index.equal_range(hash);
        for (auto entry = first; entry != last; ++entry) {
            if ((found < 0 || entry->second < found) && m_formats[size_t(entry->second)].equals(format))
                found = entry->second;
        }
        if (found >= 0)
            return found;
        if (count() >= kCapacity)
            return -1;
        m_formats.push_back(format);
        m_index.emplace(hash, count() - 1);
        return count() - 1;
    }

    // Keeps the first `count` entries.
    void truncate(int32_t count) {
        if (count < this->count()) {
            m_formats.resize(size_t(count));
            rebuildIndex();
        }
    }

    void rebuildIndex() {
        m_index.clear();
        for (int32_t i = 0; i < count(); i++)
            m_index.emplace(m_formats[size_t(i)].hash(), i);
    }

private:
    std::vector<Format> m_formats;
    std::unordered_multimap<uint32_t, int32_t> m_index;
};
