// SocketTransport: the least of a socket's transport: the bytes received
// and not read yet. No network stands behind it so far; tests hand it the
// bytes a peer would have sent.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class SocketTransport {
public:
    // The bytes arrive, after those not read yet.
    void receive(const uint8_t* bytes, size_t count) { m_received.append(reinterpret_cast<const char*>(bytes), count); }
    size_t available() const { return m_received.size(); }
    // Moves at most `count` bytes into `out`; answers how many.
    size_t read(uint8_t* out, size_t count);

private:
    std::string m_received;
};
