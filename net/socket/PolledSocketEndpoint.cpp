#include "net/socket/PolledSocketEndpoint.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

PolledSocketEndpoint::PolledSocketEndpoint(MessageQueue& player)
    : NetworkASync(player), m_wakeDescriptor(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

PolledSocketEndpoint::~PolledSocketEndpoint() {
    stopThread();
    if (m_wakeDescriptor != -1)
        ::close(m_wakeDescriptor);
}

void PolledSocketEndpoint::startThread(std::function<void()> loop) {
    setIdle(false);
    m_thread = std::thread([this, loop = std::move(loop)] {
        loop();
        setIdle(true);
    });
}

PolledSocketEndpoint::Wait PolledSocketEndpoint::waitReadable(int descriptor) {
    pollfd watched[2] = {{descriptor, POLLIN, 0}, {m_wakeDescriptor, POLLIN, 0}};
    for (;;) {
        if (::poll(watched, 2, -1) >= 0)
            break;
        if (errno != EINTR)
            return Wait::kFailed;
    }
    return watched[1].revents != 0 || isClosed() ? Wait::kWoken : Wait::kReadable;
}

void PolledSocketEndpoint::pauseUnlessWoken(int milliseconds) {
    pollfd wakeOnly{m_wakeDescriptor, POLLIN, 0};
    ::poll(&wakeOnly, 1, milliseconds);
}

void PolledSocketEndpoint::wake() {
    if (m_wakeDescriptor == -1)
        return;
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(m_wakeDescriptor, &one, sizeof one);
}

void PolledSocketEndpoint::stopThread() {
    wake();
    if (m_thread.joinable())
        m_thread.join();
}

void PolledSocketEndpoint::onClose() {
    wake();
    if (!m_shutDown)
        onClosedFromOutside();
}

void PolledSocketEndpoint::shutDownThread() {
    m_shutDown = true;
    if (!isClosed())
        close();
    stopThread();
}
