#include "net/socket/ServerSocketListener.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include "player/util/MessageQueue.h"
#include "player/util/NetworkASyncMessage.h"

namespace {

// Out of descriptors: the loop waits this long before accepting again.
constexpr int kOutOfDescriptorsWaitMs = 100;

class AcceptedConnectionMessage final : public NetworkASyncMessageImpl {
public:
    explicit AcceptedConnectionMessage(int descriptor) : m_descriptor(descriptor) {}
    ~AcceptedConnectionMessage() override {
        if (m_descriptor != -1)
            ::close(m_descriptor);
    }
    void deliver(NetworkASync* endpoint) override {
        auto* listener = static_cast<ServerSocketListener*>(endpoint);
        if (listener->isClosed() || listener->owner() == nullptr)
            return;
        const int descriptor = m_descriptor;
        m_descriptor = -1;
        listener->owner()->onAccepted(descriptor);
    }

private:
    int m_descriptor;
};

}  // namespace

ServerSocketListener::ServerSocketListener(MessageQueue& player, Owner* owner)
    : PolledSocketEndpoint(player), m_owner(owner) {}

ServerSocketListener::~ServerSocketListener() {
    stopThread();
    m_socket.close();
}

ServerSocketListener::BindResult ServerSocketListener::bind(const char* host, int32_t port) {
    const addrinfo* result =
        m_addresses.resolve(host, port, AI_NUMERICHOST, AF_UNSPEC, SOCK_STREAM, IPPROTO_TCP);
    if (result == nullptr)
        return kNoAddress;
    return m_socket.bind(result) ? kBound : kBindFailed;
}

bool ServerSocketListener::listen(int backlog) {
    if (!m_socket.isOpen() || !canStartThread() || !m_socket.listen(backlog))
        return false;
    // Accepting never blocks: the thread waits in poll only.
    const int flags = fcntl(m_socket.descriptor(), F_GETFL);
    fcntl(m_socket.descriptor(), F_SETFL, flags | O_NONBLOCK);
    startThread([this] { acceptLoop(); });
    return true;
}

bool ServerSocketListener::localAddress(std::string& text, int32_t& port) const {
    int family = 0;
    return m_socket.isOpen() && m_socket.localAddress(text, port, family);
}

void ServerSocketListener::acceptLoop() {
    while (!isClosed() && waitReadable(m_socket.descriptor()) == Wait::kReadable) {
        // One wake takes every connection waiting (the descriptor does not
        // block): a burst of clients costs one poll, not one each.
        while (!isClosed()) {
            const int descriptor = ::accept4(m_socket.descriptor(), nullptr, nullptr, SOCK_CLOEXEC);
            if (descriptor >= 0) {
                postMessage(new AcceptedConnectionMessage(descriptor));
                continue;
            }
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK)
                break;
            if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
                pauseUnlessWoken(kOutOfDescriptorsWaitMs);
                break;
            }
            // The listening socket is broken: the loop ends rather than spin.
            return;
        }
    }
}

void ServerSocketListener::onClosedFromOutside() {
    if (m_owner != nullptr) {
        Owner* owner = m_owner;
        m_owner = nullptr;
        owner->onListenerClosed();
    }
}

void ServerSocketListener::shutdown() {
    m_owner = nullptr;
    shutDownThread();
    m_socket.close();
}
