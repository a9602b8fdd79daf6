#include "net/p2p/session/P2POptionList.h"

#include "net/p2p/support/Vlu.h"

int P2POptionReader::next(P2POption* out) {
    if (m_position >= m_end)
        return 0;
    uint64_t length = 0;
    int lengthSize = vluRead(m_position, &length, m_end);
    if (!lengthSize)
        return -1;
    const uint8_t* body = m_position + lengthSize;
    if (length == 0) {
        *out = {true, 0, body, 0};
        m_position = body;
        return 1;
    }
    if (length > uint64_t(m_end - body))
        return -1;
    const uint8_t* optionEnd = body + length;
    uint64_t type = 0;
    int typeSize = vluRead(body, &type, optionEnd);
    if (!typeSize)
        return -1;
    *out = {false, type, body + typeSize, uint32_t(optionEnd - body - typeSize)};
    m_position = optionEnd;
    return 1;
}
