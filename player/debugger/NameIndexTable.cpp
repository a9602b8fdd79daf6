#include "player/debugger/NameIndexTable.h"

#include <cstring>

NameIndexTable::NameIndexTable(int32_t id, int32_t count)
    : m_id(id),
      m_count(count > 0 ? count : 0),
      m_bytes(new uint8_t[size_t(m_count)]()),
      m_names(new ZarvoString[size_t(m_count)]) {}

void NameIndexTable::set(int32_t index, const char* name, uint8_t byte) {
    m_names[index] = ZarvoString(name);
    m_bytes[index] = byte;
}

int32_t NameIndexTable::indexOf(const char* text) const {
    for (int32_t index = 0; index < m_count; index++) {
        if (std::strcmp(m_names[index].text(), text) == 0)
            return index;
    }
    return -1;
}
