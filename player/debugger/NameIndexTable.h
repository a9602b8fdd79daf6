// NameIndexTable: a table the debugger agent keeps per message kind: a byte
// and a name per entry, looked up by name.
#pragma once

#include <cstdint>
#include <memory>

#include "player/util/ZarvoString.h"

class NameIndexTable {
public:
    NameIndexTable(int32_t id, int32_t count);

    int32_t id() const { return m_id; }
    int32_t count() const { return m_count; }
    void set(int32_t index, const char* name, uint8_t byte);
    uint8_t byteAt(int32_t index) const { return m_bytes[index]; }
    const char* nameAt(int32_t index) const { return m_names[index].text(); }
    // The first index whose name is `text`, or -1.
    int32_t indexOf(const char* text) const;

private:
    int32_t m_id;
    int32_t m_count;
    std::unique_ptr<uint8_t[]> m_bytes;
    std::unique_ptr<ZarvoString[]> m_names;
};
