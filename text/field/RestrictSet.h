// RestrictSet: the characters an input field accepts, built from its
// restrict string: one bit per UTF-16 unit. "^" flips between allowing and
// refusing (a string that starts with it starts from everything allowed),
// "a-z" is a range and "\" makes the next unit literal.
#pragma once

#include <cstdint>

// The same ASCII letter in the other case; any other unit is itself.
uint16_t otherLetterCase(uint16_t unit);

class RestrictSet {
public:
    RestrictSet() = default;
    ~RestrictSet();
    RestrictSet(const RestrictSet&) = delete;
    RestrictSet& operator=(const RestrictSet&) = delete;

    // An empty or absent string gives no set (nothing is restricted).
    void build(const char16_t* text);
    bool exists() const { return m_bits != nullptr; }
    bool contains(uint16_t unit) const { return (m_bits[unit >> 3] >> (unit & 7)) & 1; }
    // A unit of the set, or an ASCII letter whose other case is.
    bool admits(uint16_t unit) const;

private:
    void setBit(uint16_t unit, bool allow);

    uint8_t* m_bits = nullptr;
};
