#include "net/socket/UdpSocketEndpoint.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "net/socket/SocketFunctions.h"
#include "player/util/NetworkASyncMessage.h"

namespace {

constexpr size_t kReceiveCapacity = 65536;
// A stream that never lets the socket run dry is still handed over this
// many datagrams at a time.
constexpr size_t kBatchDatagrams = 64;

// The datagrams one wake of the receive thread read, handed over together:
// the owner hears each in turn, and none after the endpoint closed (a
// handler may close it) or lost its owner.
class DatagramBatchMessage final : public NetworkASyncMessageImpl {
public:
    struct Datagram {
        uint8_t* bytes;
        uint32_t length;
        std::string source;
        int32_t sourcePort;
    };
    DatagramBatchMessage(std::string local, int32_t localPort) : m_local(std::move(local)), m_localPort(localPort) {}
    ~DatagramBatchMessage() override {
        for (Datagram& datagram : m_datagrams)
            std::free(datagram.bytes);
    }
    void add(uint8_t* bytes, uint32_t length, std::string source, int32_t sourcePort) {
        m_datagrams.push_back({bytes, length, std::move(source), sourcePort});
    }
    size_t size() const { return m_datagrams.size(); }
    void deliver(NetworkASync* endpoint) override {
        auto* udp = static_cast<UdpSocketEndpoint*>(endpoint);
        for (Datagram& datagram : m_datagrams) {
            UdpSocketEndpoint::Owner* owner = udp->owner();
            if (endpoint->isClosed() || owner == nullptr)
                return;
            uint8_t* bytes = datagram.bytes;
            datagram.bytes = nullptr;
            owner->onData(bytes, datagram.length, datagram.source, datagram.sourcePort, m_local, m_localPort);
        }
    }

private:
    std::vector<Datagram> m_datagrams;
    std::string m_local;
    int32_t m_localPort;
};

class DatagramErrorMessage final : public NetworkASyncMessageImpl {
public:
    void deliver(NetworkASync* endpoint) override {
        UdpSocketEndpoint::Owner* owner = static_cast<UdpSocketEndpoint*>(endpoint)->owner();
        if (!endpoint->isClosed() && owner != nullptr)
            owner->onTooLong();
    }
};

bool isInternetFamily(int family) {
    return family == AF_INET || family == AF_INET6;
}

}  // namespace

UdpSocketEndpoint::UdpSocketEndpoint(MessageQueue& player, Owner* owner)
    : PolledSocketEndpoint(player), m_owner(owner) {}

UdpSocketEndpoint::~UdpSocketEndpoint() {
    stopThread();
    closeDescriptor();
}

void UdpSocketEndpoint::closeDescriptor() {
    if (m_descriptor != -1) {
        ::close(m_descriptor);
        m_descriptor = -1;
    }
}

bool UdpSocketEndpoint::bindTo(const addrinfo* list) {
    if (m_descriptor != -1)
        return false;
    for (const addrinfo* entry = list; entry != nullptr; entry = entry->ai_next) {
        if (!isInternetFamily(entry->ai_family))
            continue;
        const int descriptor = ::socket(entry->ai_family, entry->ai_socktype | SOCK_CLOEXEC, entry->ai_protocol);
        if (descriptor < 0)
            continue;
        const int one = 1;
        const bool usable =
            (entry->ai_family != AF_INET6 ||
             setsockopt(descriptor, IPPROTO_IPV6, IPV6_V6ONLY, &one, sizeof one) == 0) &&
            fcntl(descriptor, F_SETFL, fcntl(descriptor, F_GETFL) | O_NONBLOCK) == 0;
        if (usable && ::bind(descriptor, entry->ai_addr, entry->ai_addrlen) == 0) {
            m_descriptor = descriptor;
            return true;
        }
        ::close(descriptor);
    }
    return false;
}

bool UdpSocketEndpoint::connectTo(const addrinfo* list) {
    if (m_descriptor == -1)
        return false;
    for (const addrinfo* entry = list; entry != nullptr; entry = entry->ai_next) {
        if (::connect(m_descriptor, entry->ai_addr, entry->ai_addrlen) == 0)
            return true;
    }
    return false;
}

UdpSocketEndpoint::SendResult UdpSocketEndpoint::sendTo(const uint8_t* bytes, uint32_t count,
                                                        const addrinfo* list) {
    if (m_descriptor == -1)
        return kSendFailed;
    if (list == nullptr) {
        if (::send(m_descriptor, bytes, count, MSG_NOSIGNAL) >= 0)
            return kSent;
        return errno == EMSGSIZE ? kTooLong : kSendFailed;
    }
    for (const addrinfo* entry = list; entry != nullptr; entry = entry->ai_next) {
        if (::sendto(m_descriptor, bytes, count, MSG_NOSIGNAL, entry->ai_addr, entry->ai_addrlen) >= 0)
            return kSent;
        if (errno == EMSGSIZE)
            return kTooLong;
    }
    return kSendFailed;
}

void UdpSocketEndpoint::reportTooLong() {
    postMessage(new DatagramErrorMessage());
}

bool UdpSocketEndpoint::startReceiving() {
    if (threadRunning())
        return true;
    if (m_descriptor == -1 || !canStartThread() || isClosed())
        return false;
    startThread([this] { receiveLoop(); });
    return true;
}

bool UdpSocketEndpoint::localAddress(std::string& text, int32_t& port, int& family) const {
    return getLocalAddressText(m_descriptor, text, port, family) && isInternetFamily(family);
}

bool UdpSocketEndpoint::remoteAddress(std::string& text, int32_t& port) const {
    int family = 0;
    return getPeerAddressText(m_descriptor, text, port, family) && isInternetFamily(family);
}

void UdpSocketEndpoint::receiveLoop() {
    std::unique_ptr<uint8_t[]> buffer(new uint8_t[kReceiveCapacity]);
    while (!isClosed() && waitReadable(m_descriptor) == Wait::kReadable) {
        // One wake reads every datagram waiting (the descriptor does not
        // block) and hands them over in batches: one message, one lock of
        // the queue, for many datagrams. The local address is read once for
        // them all, and a source like the one before reuses its text.
        std::string localText;
        int32_t localPort = 0;
        int family = 0;
        getLocalAddressText(m_descriptor, localText, localPort, family);
        std::unique_ptr<DatagramBatchMessage> batch;
        sockaddr_storage previous{};
        socklen_t previousLength = 0;
        std::string sourceText;
        int32_t sourcePort = 0;
        while (!isClosed()) {
            sockaddr_storage source{};
            socklen_t sourceLength = sizeof source;
            const ssize_t count = ::recvfrom(m_descriptor, buffer.get(), kReceiveCapacity, 0,
                                             reinterpret_cast<sockaddr*>(&source), &sourceLength);
            // Receive failures are silent: the loop waits again.
            if (count < 0)
                break;
            if (count == 0)
                continue;
            auto* copy = static_cast<uint8_t*>(std::malloc(size_t(count)));
            if (copy == nullptr)
                break;
            std::memcpy(copy, buffer.get(), size_t(count));
            if (sourceLength != previousLength || std::memcmp(&source, &previous, sourceLength) != 0) {
                formatSocketAddress(reinterpret_cast<const sockaddr*>(&source), sourceText, sourcePort, family);
                previous = source;
                previousLength = sourceLength;
            }
            if (batch == nullptr)
                batch = std::make_unique<DatagramBatchMessage>(localText, localPort);
            batch->add(copy, uint32_t(count), sourceText, sourcePort);
            if (batch->size() >= kBatchDatagrams)
                postMessage(batch.release());
        }
        if (batch != nullptr)
            postMessage(batch.release());
    }
}

void UdpSocketEndpoint::onClosedFromOutside() {
    if (m_owner != nullptr) {
        Owner* owner = m_owner;
        m_owner = nullptr;
        owner->onEndpointClosed();
    }
}

void UdpSocketEndpoint::shutdown() {
    m_owner = nullptr;
    shutDownThread();
    closeDescriptor();
}
