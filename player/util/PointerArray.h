// PointerArray: a growable array of pointers in plain memory.
#pragma once

#include <cstdint>

class PointerArray {
public:
    PointerArray() = default;
    ~PointerArray();
    PointerArray(const PointerArray&) = delete;
    PointerArray& operator=(const PointerArray&) = delete;

    // Room for n pointers: nothing when there is already; 2^30 or more is the
    // implementation-limit abort.
    void reserve(int32_t n);

    void** items() const { return m_items; }
    int32_t count() const { return m_count; }
    void setCount(int32_t count) { m_count = count; }
    int32_t capacity() const { return m_capacity; }

private:
    void** m_items = nullptr;
    int32_t m_count = 0;
    int32_t m_capacity = 0;
};
