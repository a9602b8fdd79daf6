#include "extensions/SortedIntMap.h"

#include <cstring>

#include "memory/GCHeap.h"
#include "memory/SystemMalloc.h"

namespace {

constexpr int32_t kDefaultCapacity = 1024;
constexpr int64_t kCapacityLimit = int64_t(1) << 30;

}  // namespace

SortedIntMap::SortedIntMap() {
    allocate(kDefaultCapacity);
}

SortedIntMap::SortedIntMap(int32_t capacity) {
    allocate(capacity);
}

SortedIntMap::~SortedIntMap() {
    TXgc::systemFree(m_keys);
    TXgc::systemFree(m_values);
    m_keys = nullptr;
    m_values = nullptr;
    m_capacity = 0;
    m_count = 0;
}

void SortedIntMap::allocate(int32_t capacity) {
    if (capacity >= kCapacityLimit)
        TXgc::GCHeap::instance()->abortOutOfMemory();
    m_capacity = capacity > 0 ? capacity : 0;
    if (m_capacity == 0)
        return;
    m_keys = static_cast<int32_t*>(TXgc::systemMalloc(sizeof(int32_t) * size_t(m_capacity)));
    m_values = static_cast<Value*>(TXgc::systemMalloc(sizeof(Value) * size_t(m_capacity)));
}

void SortedIntMap::grow() {
    const int64_t capacity = m_capacity == 0 ? 4 : int64_t(m_capacity) * 2;
    if (capacity >= kCapacityLimit)
        TXgc::GCHeap::instance()->abortOutOfMemory();
    int32_t* keys = static_cast<int32_t*>(TXgc::systemMalloc(sizeof(int32_t) * size_t(capacity)));
    Value* values = static_cast<Value*>(TXgc::systemMalloc(sizeof(Value) * size_t(capacity)));
    if (m_count > 0) {
        std::memcpy(keys, m_keys, sizeof(int32_t) * size_t(m_count));
        std::memcpy(values, m_values, sizeof(Value) * size_t(m_count));
    }
    TXgc::systemFree(m_keys);
    TXgc::systemFree(m_values);
    m_keys = keys;
    m_values = values;
    m_capacity = int32_t(capacity);
}

int32_t SortedIntMap::find(int32_t key) const {
    int32_t lo = 0;
    int32_t hi = m_count;
    while (lo < hi) {
        const int32_t mid = lo + (hi - lo - 1) / 2;
        if (m_keys[mid] < key)
            lo = mid + 1;
        else if (m_keys[mid] == key)
            return mid;
        else
            hi = mid;
    }
    return -1 - lo;
}

SortedIntMap::Value SortedIntMap::put(int32_t key, Value value) {
    if (m_count == 0 || key > m_keys[m_count - 1]) {
        if (m_count == m_capacity)
            grow();
        m_keys[m_count] = key;
        m_values[m_count] = value;
        m_count++;
        return 0;
    }
    const int32_t index = find(key);
    if (index >= 0) {
        const Value old = m_values[index];
        m_values[index] = value;
        return old;
    }
    if (m_count == m_capacity)
        grow();
    const int32_t at = -1 - index;
    std::memmove(m_keys + at + 1, m_keys + at, sizeof(int32_t) * size_t(m_count - at));
    std::memmove(m_values + at + 1, m_values + at, sizeof(Value) * size_t(m_count - at));
    m_keys[at] = key;
    m_values[at] = value;
    m_count++;
    return 0;
}

SortedIntMap::Value SortedIntMap::valueAt(int32_t index) const {
    return index >= 0 && index < m_count ? m_values[index] : 0;
}

int32_t SortedIntMap::keyAt(int32_t index) const {
    return index >= 0 && index < m_count ? m_keys[index] : -1;
}

int32_t SortedIntMap::floorIndex(int32_t key) const {
    const int32_t index = find(key);
    return index >= 0 ? index : (-1 - index) - 1;
}

int32_t SortedIntMap::ceilingIndex(int32_t key) const {
    const int32_t index = find(key);
    return index >= 0 ? index : -1 - index;
}
