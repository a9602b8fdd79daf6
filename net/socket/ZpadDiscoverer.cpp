#include "net/socket/ZpadDiscoverer.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include "platform/ios/system/PlatformClock.h"
#include "player/util/TRandomFast.h"

ZpadDiscoverer::ZpadDiscoverer() : m_wakeDescriptor(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

ZpadDiscoverer::~ZpadDiscoverer() {
    endListening();
    if (m_wakeDescriptor != -1)
        ::close(m_wakeDescriptor);
}

void ZpadDiscoverer::wake() {
    if (m_wakeDescriptor == -1)
        return;
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(m_wakeDescriptor, &one, sizeof one);
}

void ZpadDiscoverer::discover(int32_t port, const std::string& uri, int32_t zone, int32_t waitMs,
                              int32_t playerTimeMs) {
    const std::vector<uint8_t> request =
        buildZpadRequest(uint32_t(integerNoise(getMillisecondsSinceStart())), playerTimeMs, zone, uri);
    const int32_t length = int32_t(request.size());
    const bool sent4 = m_socket4.sendDiscovery(request.data(), length, port, AF_INET) == length;
    const bool sent6 = m_socket6.sendDiscovery(request.data(), length, port, AF_INET6) == length;
    if (!sent4 && !sent6) {
        endListening();
        return;
    }
    // Without a wake-up descriptor no listener could be ended: none starts.
    if (m_wakeDescriptor != -1) {
        if (sent4)
            m_listener4 = std::thread([this] { listen(m_socket4); });
        if (sent6)
            m_listener6 = std::thread([this] { listen(m_socket6); });
        if (waitMs > 0) {
            pollfd woken{m_wakeDescriptor, POLLIN, 0};
            while (::poll(&woken, 1, waitMs) < 0 && errno == EINTR) {
            }
        }
    }
    endListening();
}

void ZpadDiscoverer::listen(PlatformUdpSocket& socket) {
    const int descriptor = socket.descriptor();
    // Read only once poll said so, and never blocking: a datagram dropped
    // at the read (a bad checksum) must not hold the thread.
    fcntl(descriptor, F_SETFL, fcntl(descriptor, F_GETFL) | O_NONBLOCK);
    uint8_t buffer[kReceiveBytes];
    for (;;) {
        pollfd watched[2] = {{descriptor, POLLIN, 0}, {m_wakeDescriptor, POLLIN, 0}};
        if (::poll(watched, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        if (watched[1].revents != 0)
            return;
        SocketAddress sender;
        errno = 0;
        const int32_t count = socket.receiveFrom(buffer, kReceiveBytes, sender);
        if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
            continue;
        // A failed read ends the listener, and so does an empty datagram.
        if (count < 1)
            return;
        std::lock_guard<std::mutex> hold(m_lock);
        // Every datagram gets its one-byte answer, a reply or not.
        const uint8_t zero = 0;
        socket.sendTo(&zero, 1, sender);
        if (std::optional<ZpadResponse> response = acceptZpadReply(buffer, size_t(count)))
            m_responses.push_back(std::move(*response));
    }
}

void ZpadDiscoverer::endListening() {
    wake();
    if (m_listener4.joinable())
        m_listener4.join();
    if (m_listener6.joinable())
        m_listener6.join();
    std::lock_guard<std::mutex> hold(m_lock);
    m_socket4.close();
    m_socket6.close();
}

const ZpadResponse* ZpadDiscoverer::choose() {
    endListening();
    std::lock_guard<std::mutex> hold(m_lock);
    return chooseZpadResponse(m_responses, [] { return (integerNoise(getMillisecondsSinceStart()) & 1) != 0; });
}
