// What property lookup asks of a name: its hash, and whether it is an array
// index or a small index (a canonical decimal that is also an integer
// value). The hash is kept in the string and both index answers, positive
// and negative, are cached in the flags, so a name used again and again is
// hashed and parsed once.
#include "vm/strings/VmString.h"
#include "vm/strings/VmStringUnits.h"

namespace Nerith {

namespace {

// The integer tag of the VM's tagged values.
constexpr uintptr_t kIntegerTag = 6;

template <class Unit>
int32_t hashUnits(const Unit* units, int32_t count) {
    uint32_t h = 0;
    for (int32_t i = 0; i < count; i++)
        h = uint32_t(int32_t(h) >> 28) ^ (h << 4) ^ uint32_t(units[i]);
    return int32_t(h);
}

bool isDigit(char16_t unit) {
    return unit >= '0' && unit <= '9';
}

}  // namespace

int32_t String::computeHash() const {
    m_hash = uint32_t(units::visit(this, [&](auto* units) { return hashUnits(units, m_length); }));
    return int32_t(m_hash);
}

int32_t String::hashLatin1(const char* bytes, int32_t count) {
    return hashUnits(reinterpret_cast<const uint8_t*>(bytes), count);
}

int32_t String::hashUTF16(const char16_t* units, int32_t count) {
    return hashUnits(units, count);
}

int32_t String::hashUint(uint32_t u) {
    char digits[10];
    int32_t count = 0;
    do {
        digits[9 - count++] = char('0' + u % 10);
        u /= 10;
    } while (u != 0);
    return hashLatin1(digits + 10 - count, count);
}

bool String::parseIndex(uint32_t& value) {
    if (m_flags & kNotIndex)
        return false;
    if (m_flags & (kSmallIndexCached | kIndexCached)) {
        value = uint32_t(m_master);
        return true;
    }
    uint64_t parsed = 0;
    bool valid = m_length > 0 && m_length <= 10 && !(m_length > 1 && charAt(0) == '0');
    for (int32_t i = 0; valid && i < m_length; i++) {
        const char16_t unit = charAt(i);
        valid = isDigit(unit);
        parsed = parsed * 10 + uint32_t(unit - '0');
    }
    if (!valid || parsed > kMaxIndex) {
        m_flags |= kNotSmallIndex | kNotIndex;
        return false;
    }
    if (parsed >= kSmallIndexLimit)
        m_flags |= kNotSmallIndex;
    if (canCacheIndex()) {
        m_flags |= kIndexCached;
        m_master = uintptr_t(parsed);
    }
    value = uint32_t(parsed);
    return true;
}

uintptr_t String::toIndexValue() {
    if (m_flags & kNotSmallIndex)
        return 0;
    if (m_flags & kSmallIndexCached)
        return uintptr_t(m_master) << 3 | kIntegerTag;
    uint32_t parsed = 0;
    bool valid = m_length > 0 && m_length <= 10 && !(m_length > 1 && charAt(0) == '0');
    for (int32_t i = 0; valid && i < m_length; i++) {
        const char16_t unit = charAt(i);
        valid = isDigit(unit);
        parsed = parsed * 10 + uint32_t(unit - '0');
        valid = valid && parsed < kSmallIndexLimit;
    }
    if (!valid) {
        m_flags |= kNotSmallIndex;
        return 0;
    }
    if (canCacheIndex()) {
        m_flags |= kSmallIndexCached;
        m_master = parsed;
    }
    return uintptr_t(parsed) << 3 | kIntegerTag;
}

}  // namespace Nerith
