// Utf8IndexMap: the text a regular expression matches, the UTF-8 form of a
// string, with the map between the string's UTF-16 indexes and the byte
// offsets of that form.
//
// The text is always valid UTF-8, so the matcher may skip its own check:
// every unit becomes one sequence, a valid surrogate pair one four-byte
// sequence, and a lone surrogate the three bytes of U+FFFD, without taking
// the next unit with it. So each sequence stands for exactly one unit, or
// two for a pair, and every index has an offset.
//
// The bytes hold no collected pointers, so they live in plain memory.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace Nerith {

class String;

class Utf8IndexMap {
public:
    explicit Utf8IndexMap(const String* text);

    const char* bytes() const { return m_bytes.data(); }
    int32_t byteLength() const { return int32_t(m_bytes.size()); }
    // The string's length in UTF-16 units.
    int32_t unitLength() const { return m_units; }

    // The offset of the sequence holding unit `index` (clamped to the
    // text): an index inside a pair gives the pair's start.
    int32_t toByteOffset(int32_t index) const;
    // The unit index of the sequence at or after byte `offset` (clamped);
    // fastest a little after the last offset converted. Inline for the
    // seven-bit text, where the two coincide: matching loops convert every
    // match (and the optimiser, left to itself, calls it out of line).
    [[gnu::always_inline]] int32_t toIndex(int32_t offset) const {
        return m_offsets.empty() ? std::clamp(offset, 0, byteLength()) : searchIndex(offset);
    }
    // Whether unit `index` is the second of a surrogate pair, which shares
    // the pair's sequence (and offset) with the unit before it.
    bool isInsidePair(int32_t index) const {
        return index > 0 && index < m_units && !m_offsets.empty() &&
               m_offsets[size_t(index)] == m_offsets[size_t(index) - 1];
    }
    // The offset just past the sequence that starts at `offset`; one past
    // the end at the end.
    int32_t nextSequence(int32_t offset) const;
    // The start of the sequence at or after byte `offset` (clamped): a
    // matcher that stepped into a character resumes after it. Every byte of
    // seven-bit text starts one.
    int32_t boundaryAtOrAfter(int32_t offset) const {
        return m_offsets.empty() ? std::clamp(offset, 0, byteLength()) : skipContinuations(offset);
    }

private:
    int32_t searchIndex(int32_t offset) const;
    int32_t skipContinuations(int32_t offset) const;
    // Fills the text and the offsets from the string's units.
    template <class Unit>
    void encode(const Unit* units);

    std::string m_bytes;
    // The offset of every unit index and of the end; empty when every unit
    // is a single byte (indexes and offsets coincide).
    std::vector<int32_t> m_offsets;
    int32_t m_units = 0;
    // The index toIndex last answered, where its next search begins.
    mutable size_t m_lastIndex = 0;
};

}  // namespace Nerith
