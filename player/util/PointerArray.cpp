#include "player/util/PointerArray.h"

#include <cstring>

#include "memory/SystemMalloc.h"
#include "player/util/ImplementationLimit.h"

PointerArray::~PointerArray() {
    TXgc::systemFree(m_items);
}

void PointerArray::reserve(int32_t n) {
    if (m_capacity >= n)
        return;
    if (n >= (int32_t(1) << 30))
        abortImplementationLimit();
    void** items = static_cast<void**>(TXgc::systemMalloc(size_t(n) * sizeof(void*)));
    if (m_count != 0)
        std::memcpy(items, m_items, size_t(m_count) * sizeof(void*));
    TXgc::systemFree(m_items);
    m_items = items;
    m_capacity = n;
}
