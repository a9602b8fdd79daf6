#include "net/script/URLStreamReader.h"

#include <cstring>

#include "player/script/PlayerToplevel.h"

namespace PlayerScript {

namespace {

// Bytes read are dropped from the front once they are this many and at
// least half the buffer.
constexpr size_t kCompactThreshold = 65536;

}  // namespace

Nerith::Toplevel* URLStreamReader::toplevel() const {
    return m_toplevel;
}

uint32_t URLStreamReader::available() {
    if (m_held)
        return 0;
    const size_t left = m_bytes.size() - m_position;
    return left > UINT32_MAX ? UINT32_MAX : uint32_t(left);
}

void URLStreamReader::read(void* destination, uint32_t count) {
    checkAvailable(count);
    if (count == 0)
        return;
    std::memcpy(destination, m_bytes.data() + m_position, count);
    m_position += count;
    if (m_position >= kCompactThreshold && m_position * 2 >= m_bytes.size()) {
        m_bytes.erase(m_bytes.begin(), m_bytes.begin() + std::ptrdiff_t(m_position));
        m_position = 0;
    }
}

void URLStreamReader::append(const uint8_t* bytes, size_t count) {
    m_bytes.insert(m_bytes.end(), bytes, bytes + count);
}

}  // namespace PlayerScript
