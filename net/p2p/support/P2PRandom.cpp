#include "net/p2p/support/P2PRandom.h"

#include <fcntl.h>
#include <unistd.h>

#include "platform/ios/system/PlatformRandom.h"

P2PDeviceRandom::P2PDeviceRandom() {
    m_fd = ::open("/dev/urandom", O_RDONLY | O_CLOEXEC, 0666);
    if (m_fd == -1)
        m_fd = ::open("/dev/random", O_RDONLY | O_CLOEXEC, 0666);
}

P2PDeviceRandom::~P2PDeviceRandom() {
    if (m_fd != -1)
        ::close(m_fd);
}

int P2PDeviceRandom::read(uint8_t* buffer, size_t length) {
    if (!isOpen())
        return 0;
    return ::read(m_fd, buffer, length) == ssize_t(length) ? 1 : 0;
}

int P2PSystemRandom::read(uint8_t* buffer, size_t length) {
    return fillRandomBytes(buffer, length) ? 1 : 0;
}

uint32_t P2PParkMiller::next() {
    const uint32_t lo = 16807 * (m_seed & 0xFFFF);
    const uint32_t hi = 16807 * (m_seed >> 16);
    uint32_t r = lo + ((hi & 0x7FFF) << 16) + (hi >> 15);
    if (int32_t(r) < 0)
        r -= 0x7FFFFFFF;
    m_seed = r;
    return r;
}

int P2PPseudoRandom::read(uint8_t* buffer, size_t length) {
    for (size_t i = 0; i < length; i++)
        buffer[i] = uint8_t(m_generator.next());
    return 1;
}

P2PRandom::P2PRandom() {
    auto* device = new P2PDeviceRandom;
    if (device->isOpen()) {
        m_source = device;
        return;
    }
    release(device);
    m_source = new P2PSystemRandom;
}

P2PRandom::~P2PRandom() {
    release(m_source);
}
