#include "text/field/RestrictSet.h"

#include <cstring>

#include "memory/SystemMalloc.h"

namespace {

constexpr size_t kSetBytes = 65536 / 8;

}  // namespace

uint16_t otherLetterCase(uint16_t unit) {
    if (unit >= 'a' && unit <= 'z')
        return uint16_t(unit - 'a' + 'A');
    if (unit >= 'A' && unit <= 'Z')
        return uint16_t(unit - 'A' + 'a');
    return unit;
}

RestrictSet::~RestrictSet() {
    TXgc::systemFree(m_bits);
}

void RestrictSet::setBit(uint16_t unit, bool allow) {
    if (allow)
        m_bits[unit >> 3] |= uint8_t(1 << (unit & 7));
    else
        m_bits[unit >> 3] &= uint8_t(~(1 << (unit & 7)));
}

void RestrictSet::build(const char16_t* text) {
    TXgc::systemFree(m_bits);
    m_bits = nullptr;
    if (text == nullptr || text[0] == 0)
        return;
    m_bits = static_cast<uint8_t*>(TXgc::systemMalloc(kSetBytes));
    std::memset(m_bits, text[0] == u'^' ? 0xFF : 0, kSetBytes);
    bool allow = true;
    bool literal = false;
    bool rangePending = false;
    uint16_t rangeStart = 0;
    for (const char16_t* p = text; *p != 0; p++) {
        const uint16_t unit = *p;
        if (!literal && unit == u'\\') {
            literal = true;
            continue;
        }
        if (!literal && unit == u'^') {
            allow = !allow;
        } else if (!literal && unit == u'-') {
            rangePending = true;
        } else if (rangePending) {
            for (uint32_t c = rangeStart; c <= unit; c++)
                setBit(uint16_t(c), allow);
            rangePending = false;
            rangeStart = 0;
        } else {
            setBit(unit, allow);
            rangeStart = unit;
        }
        literal = false;
    }
}

bool RestrictSet::admits(uint16_t unit) const {
    return contains(unit) || contains(otherLetterCase(unit));
}
