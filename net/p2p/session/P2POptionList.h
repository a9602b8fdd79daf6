// Option lists: the container of certificates, endpoint discriminators,
// session key components and group specifiers. Each option is a VLU length
// (0 alone is a marker), then a VLU type and the value filling the rest of
// the length. The reader never looks past the end it is given.
#pragma once

#include <cstdint>

struct P2POption {
    bool marker;
    uint64_t type;
    const uint8_t* value;
    uint32_t length;
};

class P2POptionReader {
public:
    P2POptionReader(const uint8_t* bytes, uint32_t length) : m_position(bytes), m_end(bytes + length) {}

    // 1 with the next option, 0 at the end of the list, -1 for a length or
    // type that runs past the end (the reader then stays at the fault).
    int next(P2POption* out);
    const uint8_t* position() const { return m_position; }

private:
    const uint8_t* m_position;
    const uint8_t* m_end;
};
