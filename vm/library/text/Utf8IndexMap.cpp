#include "vm/library/text/Utf8IndexMap.h"

#include <algorithm>

#include "vm/strings/Utf8.h"
#include "vm/strings/VmString.h"

namespace Nerith {

namespace {

bool isHighSurrogate(uint32_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}
bool isLowSurrogate(uint32_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

}  // namespace

Utf8IndexMap::Utf8IndexMap(const String* text) {
    if (text == nullptr)
        return;
    m_units = text->length();
    bool singleBytes = true;
    for (int32_t i = 0; i < m_units && singleBytes; ++i)
        singleBytes = text->charAt(i) < 0x80;
    if (singleBytes) {
        m_bytes.reserve(size_t(m_units));
        for (int32_t i = 0; i < m_units; ++i)
            m_bytes.push_back(char(text->charAt(i)));
        return;
    }
    // At most three bytes a unit (a pair is four bytes for two units); the
    // matcher counts bytes in an int, as strings count units.
    String::checkedLength(int64_t(m_units) * 3);
    m_bytes.reserve(size_t(m_units) * 3);
    m_offsets.reserve(size_t(m_units) + 1);
    for (int32_t i = 0; i < m_units; ++i) {
        const uint32_t unit = text->charAt(i);
        uint32_t codePoint = unit;
        m_offsets.push_back(int32_t(m_bytes.size()));
        if (isHighSurrogate(unit) && i + 1 < m_units && isLowSurrogate(text->charAt(i + 1))) {
            codePoint = 0x10000 + ((unit - 0xD800) << 10) + (uint32_t(text->charAt(i + 1)) - 0xDC00);
            // The low unit maps to the pair's start.
            m_offsets.push_back(int32_t(m_bytes.size()));
            ++i;
        } else if (isHighSurrogate(unit) || isLowSurrogate(unit)) {
            codePoint = 0xFFFD;
        }
        uint8_t sequence[kUtf8MaxSequenceLength];
        const int count = utf8EncodeOne(codePoint, sequence);
        m_bytes.append(reinterpret_cast<const char*>(sequence), size_t(count));
    }
    m_offsets.push_back(int32_t(m_bytes.size()));
}

int32_t Utf8IndexMap::toByteOffset(int32_t index) const {
    index = std::clamp(index, 0, m_units);
    return m_offsets.empty() ? index : m_offsets[size_t(index)];
}

int32_t Utf8IndexMap::toIndex(int32_t offset) const {
    offset = std::clamp(offset, 0, byteLength());
    if (m_offsets.empty())
        return offset;
    return int32_t(std::lower_bound(m_offsets.begin(), m_offsets.end(), offset) - m_offsets.begin());
}

int32_t Utf8IndexMap::nextSequence(int32_t offset) const {
    if (offset >= byteLength())
        return offset + 1;
    const uint8_t lead = uint8_t(m_bytes[size_t(offset)]);
    const int32_t step = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    return std::min(offset + step, byteLength());
}

}  // namespace Nerith
