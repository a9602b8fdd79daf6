#include "net/socket/SocketSelector.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "net/socket/PlatformUdpSocket.h"

SocketWakePipe::SocketWakePipe() {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) == 0) {
        m_read = ends[0];
        m_write = ends[1];
    }
}

SocketWakePipe::~SocketWakePipe() {
    if (m_read != -1)
        ::close(m_read);
    if (m_write != -1)
        ::close(m_write);
}

bool SocketWakePipe::drain() {
    uint8_t byte;
    return m_read != -1 && ::read(m_read, &byte, 1) == 1;
}

bool SocketWakePipe::wake() {
    const uint8_t byte = 0;
    return m_write != -1 && ::write(m_write, &byte, 1) == 1;
}

int SocketSelectSource::watchedDescriptor() const {
    return m_socket != nullptr ? m_socket->descriptor() : -1;
}

int32_t SocketSelector::waitReadable(int32_t milliseconds, bool& error) {
    error = false;
    // poll, not select: any descriptor number can be watched.
    std::vector<pollfd> watched;
    std::vector<int32_t> numbers;
    std::vector<SocketSelectSourceBase*> sources;
    for (SocketSelectSourceBase* source : m_sources) {
        const int descriptor = source->watchedDescriptor();
        if (descriptor < 0)
            continue;
        watched.push_back({descriptor, POLLIN, 0});
        numbers.push_back(int32_t(watched.size()));
        sources.push_back(source);
    }
    int ready;
    do {
        ready = ::poll(watched.data(), watched.size(), milliseconds);
    } while (ready < 0 && errno == EINTR);
    if (ready < 0) {
        error = true;
        return 0;
    }
    if (ready == 0)
        return 0;
    for (size_t index = 0; index < watched.size(); index++) {
        if ((watched[index].revents & (POLLIN | POLLHUP | POLLERR)) == 0)
            continue;
        if (sources[index]->drain())
            return numbers[index];
        error = true;
        return 0;
    }
    return 0;
}
