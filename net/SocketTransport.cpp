#include "net/SocketTransport.h"

#include <algorithm>
#include <cstring>

size_t SocketTransport::read(uint8_t* out, size_t count) {
    const size_t taken = std::min(count, m_received.size());
    std::memcpy(out, m_received.data(), taken);
    m_received.erase(0, taken);
    return taken;
}
