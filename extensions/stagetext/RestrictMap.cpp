#include "extensions/stagetext/RestrictMap.h"

#include <cstring>
#include <new>

RestrictMap::RestrictMap(const char16_t* pattern, bool enabled) : m_enabled(enabled) {
    if (pattern == nullptr || pattern[0] == 0)
        return;
    // Without memory the map stays absent, and an enabled map refuses all.
    m_map.reset(new (std::nothrow) uint8_t[kMapSize]);
    if (m_map == nullptr)
        return;
    std::memset(m_map.get(), 0, kMapSize);
    compile(pattern);
}

bool RestrictMap::isCharAvailable(uint16_t unit, bool ignoreCase) const {
    if (!m_enabled)
        return true;
    if (m_map == nullptr)
        return false;
    if ((m_map[unit >> 3] >> (unit & 7)) & 1)
        return true;
    if (!ignoreCase)
        return false;
    if (unit >= 'A' && unit <= 'Z')
        return isCharAvailable(uint16_t(unit + 32), false);
    if (unit >= 'a' && unit <= 'z')
        return isCharAvailable(uint16_t(unit - 32), false);
    return false;
}

void RestrictMap::setCode(uint16_t unit, bool on) {
    if (m_map == nullptr)
        return;
    const uint8_t bit = uint8_t(1u << (unit & 7));
    if (on)
        m_map[unit >> 3] |= bit;
    else
        m_map[unit >> 3] &= uint8_t(~bit);
}

void RestrictMap::setAll(bool on) {
    if (m_map != nullptr)
        std::memset(m_map.get(), on ? 0xFF : 0, kMapSize);
}

void RestrictMap::compile(const char16_t* pattern) {
    // A leading "^" starts from everything allowed and, read again as the
    // loop's first unit, flips to refusing what follows.
    if (pattern[0] == u'^')
        setAll(true);
    bool include = true;
    bool rangePending = false;
    bool escapePending = false;
    uint32_t rangeStart = 0;
    for (const char16_t* at = pattern; *at != 0; at++) {
        const uint16_t unit = uint16_t(*at);
        if (!escapePending) {
            if (unit == u'-') {
                rangePending = true;
                continue;
            }
            if (unit == u'\\') {
                escapePending = true;
                continue;
            }
            if (unit == u'^') {
                include = !include;
                continue;
            }
        }
        escapePending = false;
        if (rangePending) {
            // 32-bit counter, so a range up to 0xFFFF ends.
            for (uint32_t code = rangeStart; code <= unit; code++)
                setCode(uint16_t(code), include);
            rangePending = false;
            rangeStart = 0;
        } else {
            setCode(unit, include);
            rangeStart = unit;
        }
    }
}
