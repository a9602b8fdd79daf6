// Comparison and search by code unit. Every routine is written once over the
// unit types and instantiated for the four combinations of the two widths;
// none depends on the locale.
#include <algorithm>
#include <bit>
#include <cstring>

#include "vm/strings/UnicodeCase.h"
#include "vm/strings/VmString.h"
#include "vm/strings/VmStringUnits.h"

namespace Nerith {

namespace {

template <class A, class B>
bool sameUnits(const A* a, const B* b, int32_t count) {
    if constexpr (sizeof(A) == sizeof(B)) {
        return count == 0 || std::memcmp(a, b, size_t(count) * sizeof(A)) == 0;
    } else {
        for (int32_t i = 0; i < count; i++) {
            if (uint32_t(a[i]) != uint32_t(b[i]))
                return false;
        }
        return true;
    }
}

// First position p in [from, end) holding `unit`, else -1. Bytes are found
// by memchr; 16-bit units by memchr on their low byte, each candidate then
// checked for its alignment and its high byte, so that both widths scan at
// the speed of the C library rather than one unit per step.
int32_t findUnit(const uint8_t* text, int32_t from, int32_t end, uint32_t unit) {
    if (unit > 0xFF || from >= end)
        return -1;
    const void* found = std::memchr(text + from, int(unit), size_t(end - from));
    return found != nullptr ? int32_t(static_cast<const uint8_t*>(found) - text) : -1;
}

int32_t findUnit(const char16_t* text, int32_t from, int32_t end, uint32_t unit) {
    if (from >= end)
        return -1;
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(text);
    const uint8_t* next = bytes + 2 * size_t(from);
    const uint8_t* const limit = bytes + 2 * size_t(end);
    // The byte of the unit that comes first in memory.
    const uint8_t lead = std::endian::native == std::endian::little ? uint8_t(unit) : uint8_t(unit >> 8);
    while (next < limit) {
        const uint8_t* hit = static_cast<const uint8_t*>(std::memchr(next, lead, size_t(limit - next)));
        if (hit == nullptr)
            return -1;
        const size_t offset = size_t(hit - bytes);
        if (offset % 2 == 0 && text[offset / 2] == unit)
            return int32_t(offset / 2);
        next = hit + 1;
    }
    return -1;
}

// First position p in [from, last] where the pattern occurs, else -1.
template <class A, class B>
int32_t findForward(const A* text, int32_t from, int32_t last, const B* pattern, int32_t patternLength) {
    const uint32_t first = pattern[0];
    for (int32_t p = findUnit(text, from, last + 1, first); p >= 0;
         p = findUnit(text, p + 1, last + 1, first)) {
        if (sameUnits(text + p + 1, pattern + 1, patternLength - 1))
            return p;
    }
    return -1;
}

// Last position p in [0, from] where the pattern occurs, else -1.
template <class A, class B>
int32_t findBackward(const A* text, int32_t from, const B* pattern, int32_t patternLength) {
    const uint32_t first = pattern[0];
    for (int32_t p = from; p >= 0; p--) {
        if (text[p] == first && sameUnits(text + p + 1, pattern + 1, patternLength - 1))
            return p;
    }
    return -1;
}

int32_t latin1Length(const char* text, int32_t length) {
    return length < 0 ? units::checkedStrlen(text) : length;
}

}  // namespace

int32_t String::compare(const String* other, int32_t start, int32_t limit) const {
    if (other == this)
        return 0;
    const int32_t otherLength = other->m_length;
    const int32_t compared = limit > 0 && limit < otherLength ? limit : otherLength;
    // Nothing of `other` left to compare: it orders first, unless both
    // strings are empty and so equal.
    if (start >= otherLength)
        return otherLength == 0 && m_length == 0 ? 0 : -1;
    start = std::max(start, 0);
    // Callers keep start + count within `other`; it is enforced all the same.
    const int32_t count = std::min({m_length, compared, otherLength - start});
    for (int32_t i = 0; i < count; i++) {
        const int32_t mine = charAt(i);
        const int32_t theirs = other->charAt(start + i);
        if (mine != theirs)
            return theirs - mine;
    }
    if (compared > m_length)
        return 1;
    return compared == m_length ? 0 : -1;
}

bool String::equals(const String* other) const {
    if (other == this)
        return true;
    if (other->m_length != m_length)
        return false;
    return units::visit(this, [&](auto* mine) {
        return units::visit(other, [&](auto* theirs) { return sameUnits(mine, theirs, m_length); });
    });
}

bool String::equalsNullSafe(const String* a, const String* b) {
    if (a == nullptr || b == nullptr)
        return a == b;
    return a->equals(b);
}

bool String::equalsLatin1(const char* text, int32_t length) const {
    length = latin1Length(text, length);
    if (length != m_length)
        return false;
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(text);
    return units::visit(this, [&](auto* mine) { return sameUnits(mine, bytes, length); });
}

bool String::equalsUTF16(const char16_t* text, int32_t length) const {
    if (length != m_length)
        return false;
    return units::visit(this, [&](auto* mine) { return sameUnits(mine, text, length); });
}

int32_t String::indexOf(const String* pattern, int32_t start) const {
    if (pattern == nullptr)
        return -1;
    start = std::max(start, 0);
    const int32_t patternLength = pattern->m_length;
    if (patternLength == 0)
        return std::min(start, m_length);
    if (patternLength > m_length)
        return -1;
    return units::visit(this, [&](auto* text) {
        return units::visit(pattern, [&](auto* units) {
            return findForward(text, start, m_length - patternLength, units, patternLength);
        });
    });
}

int32_t String::lastIndexOf(const String* pattern, int32_t start) const {
    if (pattern == nullptr || start < 0)
        return -1;
    const int32_t patternLength = pattern->m_length;
    if (patternLength == 0)
        return std::min(start, m_length);
    const int32_t from = std::min(start, m_length - patternLength);
    if (from < 0)
        return -1;
    return units::visit(this, [&](auto* text) {
        return units::visit(pattern,
                            [&](auto* units) { return findBackward(text, from, units, patternLength); });
    });
}

int32_t String::indexOfLatin1(const char* text, int32_t length, int32_t start, int32_t end) const {
    length = latin1Length(text, length);
    start = std::max(start, 0);
    end = std::min(end, m_length);
    if (length == 0)
        return start < end ? start : -1;
    if (int64_t(end) - start < length)
        return -1;
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(text);
    return units::visit(this,
                        [&](auto* mine) { return findForward(mine, start, end - length, bytes, length); });
}

int32_t String::indexOfCharCode(char16_t unit, int32_t start, int32_t end) const {
    start = std::max(start, 0);
    end = std::min(end, m_length);
    return units::visit(this, [&](auto* mine) { return findUnit(mine, start, end, unit); });
}

namespace {

// Where Latin-1 text of `length` (-1: up to its NUL) would sit at `position`
// of a string of `stringLength` units: false when it would not fit.
bool latin1FitsAt(const char* text, int32_t& length, int32_t& position, int32_t stringLength) {
    position = std::max(position, 0);
    if (position >= stringLength)
        return false;
    length = latin1Length(text, length);
    return int64_t(position) + length <= stringLength;
}

}  // namespace

bool String::matchesLatin1(const char* text, int32_t length, int32_t position) const {
    if (!latin1FitsAt(text, length, position, m_length))
        return false;
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(text);
    return units::visit(this, [&](auto* mine) { return sameUnits(mine + position, bytes, length); });
}

bool String::matchesLatin1NoCase(const char* text, int32_t length, int32_t position) const {
    if (!latin1FitsAt(text, length, position, m_length))
        return false;
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(text);
    for (int32_t i = 0; i < length; i++) {
        if (unicodeToUpper(charAt(position + i)) != unicodeToUpper(bytes[i]))
            return false;
    }
    return true;
}

bool String::isWhitespace() const {
    for (int32_t i = 0; i < m_length; i++) {
        const char16_t unit = charAt(i);
        if (unit != 9 && unit != 10 && unit != 13 && unit != 32)
            return false;
    }
    return true;
}

}  // namespace Nerith
