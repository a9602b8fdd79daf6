// RestrictMap: the UTF-16 units a StageText's `restrict` text lets into its
// native control, one bit per unit. "^" flips between allowing and refusing
// (a text that starts with it starts from everything allowed), "-" ranges
// from the last single unit written (or from 0), "\" makes the next unit
// literal. A disabled map allows everything; an enabled one made from an
// empty text allows nothing.
#pragma once

#include <cstdint>
#include <memory>

class RestrictMap {
public:
    // `pattern` ends at its first NUL unit; null is the empty text.
    RestrictMap(const char16_t* pattern, bool enabled);

    bool enabled() const { return m_enabled; }
    void setEnabled(bool enabled) { m_enabled = enabled; }
    bool isCharAvailable(uint16_t unit, bool ignoreCase) const;
    void setCode(uint16_t unit, bool on);
    void setAll(bool on);

private:
    void compile(const char16_t* pattern);

    static constexpr uint32_t kMapSize = 8192;
    std::unique_ptr<uint8_t[]> m_map;
    bool m_enabled;
};
