// A growable buffer of UTF-16 units in plain memory (systemMalloc), for
// building texts unit by unit. Its units hold no collected pointers.
#pragma once

#include <cstdint>

class ZarvoString16;

class UTF16Buffer {
public:
    explicit UTF16Buffer(int32_t capacity);
    ~UTF16Buffer();
    UTF16Buffer(const UTF16Buffer&) = delete;
    UTF16Buffer& operator=(const UTF16Buffer&) = delete;

    // A new zero-filled block of `capacity` units keeps the units so far. A
    // negative capacity is the implementation-limit abort.
    void reserve(int32_t capacity);
    // Appends one unit (doubling the capacity when full) and returns its
    // address.
    char16_t* push(char16_t unit);
    // Appends n units; returns the new count.
    int32_t appendUnits(const char16_t* units, int32_t n);
    // Appends a record's whole text.
    int32_t appendString16(const ZarvoString16& string);

    char16_t* units() const { return m_units; }
    int32_t capacity() const { return m_capacity; }
    int32_t count() const { return m_count; }

private:
    char16_t* m_units = nullptr;
    int32_t m_capacity = 0;
    int32_t m_count = 0;
};
