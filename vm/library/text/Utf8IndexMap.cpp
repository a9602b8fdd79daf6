#include "vm/library/text/Utf8IndexMap.h"

#include <algorithm>

#include "vm/strings/Utf8.h"
#include "vm/strings/VmString.h"

namespace Nerith {

namespace {

template <class Unit>
bool allSevenBit(const Unit* units, int32_t count) {
    Unit seen = 0;
    for (int32_t i = 0; i < count; ++i)
        seen |= units[i];
    return seen < 0x80;
}

// The code point of the sequence that unit `i` starts, and in `taken` the
// units it stands for: a valid pair is one code point of two units, a lone
// surrogate U+FFFD of one.
template <class Unit>
uint32_t codePointAt(const Unit* units, int32_t count, int32_t i, int32_t& taken) {
    const uint32_t unit = units[i];
    taken = 1;
    if (isHighSurrogate(unit) && i + 1 < count && isLowSurrogate(units[i + 1])) {
        taken = 2;
        return 0x10000 + ((unit - 0xD800) << 10) + (uint32_t(units[i + 1]) - 0xDC00);
    }
    return isHighSurrogate(unit) || isLowSurrogate(unit) ? 0xFFFD : unit;
}

int32_t sequenceLength(uint32_t codePoint) {
    return codePoint < 0x80 ? 1 : codePoint < 0x800 ? 2 : codePoint < 0x10000 ? 3 : 4;
}

}  // namespace

Utf8IndexMap::Utf8IndexMap(const String* text) {
    if (text == nullptr)
        return;
    m_units = text->length();
    if (text->is8Bit())
        encode(text->latin1Units());
    else
        encode(text->utf16Units());
}

template <class Unit>
void Utf8IndexMap::encode(const Unit* units) {
    if (allSevenBit(units, m_units)) {
        m_bytes.assign(units, units + m_units);
        return;
    }
    // One pass to size the text exactly, one to write it and the offsets.
    int64_t byteCount = 0;
    for (int32_t i = 0, taken = 0; i < m_units; i += taken)
        byteCount += sequenceLength(codePointAt(units, m_units, i, taken));
    // The matcher counts bytes in an int, as strings count units.
    String::checkedLength(byteCount);
    m_bytes.resize(size_t(byteCount));
    m_offsets.resize(size_t(m_units) + 1);
    char* out = m_bytes.data();
    int32_t offset = 0;
    for (int32_t i = 0, taken = 0; i < m_units; i += taken) {
        const uint32_t codePoint = codePointAt(units, m_units, i, taken);
        // The low unit of a pair maps to the pair's start.
        m_offsets[size_t(i)] = m_offsets[size_t(i + taken - 1)] = offset;
        if (codePoint < 0x80) {
            out[offset++] = char(codePoint);
        } else {
            uint8_t sequence[kUtf8MaxSequenceLength];
            const int count = utf8EncodeOne(codePoint, sequence);
            std::copy_n(sequence, count, out + offset);
            offset += count;
        }
    }
    m_offsets[size_t(m_units)] = offset;
}

int32_t Utf8IndexMap::toByteOffset(int32_t index) const {
    index = std::clamp(index, 0, m_units);
    return m_offsets.empty() ? index : m_offsets[size_t(index)];
}

int32_t Utf8IndexMap::searchIndex(int32_t offset) const {
    offset = std::clamp(offset, 0, byteLength());
    // The answer is the first index whose offset is at least `offset` (the
    // last entry, the end, always is). Conversions mostly move a little
    // forward from the last one, so the range is found by steps that double
    // away from it, and only that range is searched.
    const size_t last = m_offsets.size() - 1;
    size_t probe = std::min(m_lastIndex, last);
    // Most conversions land within a word of the last one (a match's start
    // and end, the next search's start): a few entries on either side are
    // looked at one by one first.
    constexpr size_t kNearby = 16;
    if (m_offsets[probe] < offset) {
        for (size_t i = probe + 1; i <= std::min(probe + kNearby, last); ++i) {
            if (m_offsets[i] >= offset) {
                m_lastIndex = i;
                return int32_t(i);
            }
        }
    } else {
        for (size_t i = probe; i + kNearby > probe; --i) {
            if (i == 0 || m_offsets[i - 1] < offset) {
                m_lastIndex = i;
                return int32_t(i);
            }
        }
    }
    size_t low = 0;
    size_t high = last;
    if (m_offsets[probe] < offset) {
        for (size_t step = 1;; step *= 2) {
            const size_t next = std::min(probe + step, last);
            if (m_offsets[next] >= offset) {
                low = probe + 1;
                high = next;
                break;
            }
            probe = next;
        }
    } else {
        high = probe;
        for (size_t step = 1; probe > 0; step *= 2) {
            const size_t next = probe > step ? probe - step : 0;
            if (m_offsets[next] < offset) {
                low = next + 1;
                break;
            }
            high = probe = next;
        }
    }
    const auto found =
        std::lower_bound(m_offsets.begin() + ptrdiff_t(low), m_offsets.begin() + ptrdiff_t(high), offset);
    m_lastIndex = size_t(found - m_offsets.begin());
    return int32_t(m_lastIndex);
}

int32_t Utf8IndexMap::nextSequence(int32_t offset) const {
    if (offset >= byteLength())
        return offset + 1;
    const uint8_t lead = uint8_t(m_bytes[size_t(offset)]);
    const int32_t step = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    return std::min(offset + step, byteLength());
}

int32_t Utf8IndexMap::skipContinuations(int32_t offset) const {
    offset = std::clamp(offset, 0, byteLength());
    while (offset < byteLength() && isUtf8Continuation(uint8_t(m_bytes[size_t(offset)])))
        ++offset;
    return offset;
}

}  // namespace Nerith
