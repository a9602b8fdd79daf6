#include "player/util/UTF16Buffer.h"

#include <algorithm>
#include <cstring>

#include "memory/SystemMalloc.h"
#include "player/util/ImplementationLimit.h"
#include "player/util/StringRep16.h"
#include "player/util/ZarvoString16.h"

UTF16Buffer::UTF16Buffer(int32_t capacity) {
    reserve(capacity);
}

UTF16Buffer::~UTF16Buffer() {
    TXgc::systemFree(m_units);
}

void UTF16Buffer::reserve(int32_t capacity) {
    if (capacity < 0 || size_t(capacity) > SIZE_MAX / sizeof(char16_t))
        abortImplementationLimit();
    char16_t* units = static_cast<char16_t*>(
        TXgc::systemMalloc(size_t(capacity) * sizeof(char16_t), TXgc::kSystemMallocZero));
    // A smaller block keeps what fits.
    if (m_count > capacity)
        m_count = capacity;
    if (m_count > 0)
        memcpy(units, m_units, size_t(m_count) * sizeof(char16_t));
    TXgc::systemFree(m_units);
    m_units = units;
    m_capacity = capacity;
}

char16_t* UTF16Buffer::push(char16_t unit) {
    if (int64_t(m_count) + 1 >= m_capacity) {
        // Twice the capacity, and room for the unit even from nothing.
        const int64_t grown = std::max<int64_t>(int64_t(m_capacity) * 2, int64_t(m_count) + 2);
        if (grown > INT32_MAX)
            abortImplementationLimit();
        reserve(int32_t(grown));
    }
    m_units[m_count] = unit;
    return &m_units[m_count++];
}

int32_t UTF16Buffer::appendUnits(const char16_t* units, int32_t n) {
    if (n <= 0)
        return m_count;
    if (int64_t(n) + m_count >= m_capacity) {
        const int64_t grown = int64_t(n) + int64_t(m_capacity) * 2;
        if (grown > INT32_MAX)
            abortImplementationLimit();
        reserve(int32_t(grown));
    }
    memcpy(m_units + m_count, units, size_t(n) * sizeof(char16_t));
    m_count += n;
    return m_count;
}

int32_t UTF16Buffer::appendString16(const ZarvoString16& string) {
    StringRep16* record = string.record();
    return appendUnits(record->getUTF16(), record->length());
}
