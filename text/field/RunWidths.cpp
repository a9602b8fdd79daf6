#include "text/field/RunWidths.h"

#include <cstring>

#include "memory/SystemMalloc.h"

RunWidthList::~RunWidthList() {
    if (m_items != m_inline)
        TXgc::systemFree(m_items);
}

bool RunWidthList::append(int32_t count, double width) {
    if (m_count == m_capacity) {
        if (m_capacity > INT32_MAX / 2 / int32_t(sizeof(RunWidth)))
            return false;
        auto* grown = static_cast<RunWidth*>(
            TXgc::systemMalloc(sizeof(RunWidth) * size_t(m_capacity) * 2, TXgc::kSystemMallocCanFail));
        if (grown == nullptr)
            return false;
        std::memcpy(grown, m_items, sizeof(RunWidth) * size_t(m_count));
        if (m_items != m_inline)
            TXgc::systemFree(m_items);
        m_items = grown;
        m_capacity *= 2;
    }
    m_items[m_count++] = {count, width};
    return true;
}
