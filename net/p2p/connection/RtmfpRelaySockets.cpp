// The connection's optional sockets besides its two unicast ones: the one
// to the relay (TURN) server the administrator named, served by the TURN
// client, and one per IP multicast group the group layer asks for. All of
// it runs on the network thread.
#include <netinet/in.h>

#include <algorithm>
#include <cstring>

#include "net/p2p/connection/RtmfpConnection.h"
#include "net/p2p/connection/RtmfpSocketAddress.h"
#include "net/p2p/rtmfp/RtmfpInstance.h"
#include "net/p2p/support/P2PAlloc.h"

namespace {

// What the relay's software attribute says before the version text.
constexpr const char* kRelaySoftwarePrefix = "Korva Zarvo Player; ";
// The relayed address the client asks for: IPv4.
constexpr uint8_t kRelayedFamily = P2PAddress::kFamilyIPv4;

int socketFamilyOf(uint8_t family) {
    return family == P2PAddress::kFamilyIPv4 ? AF_INET : AF_INET6;
}

RtmfpAddress rtmfpAddressOf(const uint8_t* raw, uint32_t length) {
    P2PAddress address;
    if (raw == nullptr || length < P2PAddress::kIPv4Length || address.setSockaddr(raw) == 0)
        return RtmfpAddress();
    return RtmfpAddress(address);
}

}  // namespace

void RtmfpConnection::setRelay(const std::string& host, const std::string& playerVersion) {
    m_relayHost = host;
    m_relaySoftware = kRelaySoftwarePrefix + playerVersion;
}

// ---- Relay ----

void RtmfpConnection::setUpRelay() {
    if (m_relayHost.empty())
        return;
    auto relay = std::make_unique<RelayEndpoint>(this);
    relay->addresses = resolveHost(m_relayHost, kRelayPort, SIZE_MAX);
    // A host that does not resolve, or a socket that does not open, leaves
    // the connection without relay.
    if (relay->addresses.empty() || !relay->openSocket())
        return;
    m_relay = std::move(relay);
    m_relayClient = new P2PTurnClient(m_instance, m_relay.get(), nullptr);
    m_relayClient->setSoftwareName(m_relaySoftware.c_str());
    m_relayAllocated = false;
    startRelayAllocation();
    m_watchRelay.setSocket(&m_relay->socket);
    m_interfaceIdRelay = m_instance->addInterface(3);
}

void RtmfpConnection::startRelayAllocation() {
    const RtmfpAddress& server = m_relay->addresses[m_relay->current];
    m_relayClient->setServer(server.sockaddr(), kRelayedFamily);
}

bool RtmfpConnection::RelayEndpoint::openSocket() {
    socket.close();
    return bindSocket(socket, socketFamilyOf(addresses[current].family()));
}

void RtmfpConnection::tearDownRelay() {
    if (m_relayClient != nullptr) {
        m_relayClient->close();
        release(m_relayClient);
        m_relayClient = nullptr;
    }
    m_watchRelay.setSocket(nullptr);
    m_relay.reset();
    m_relayAllocated = false;
    std::lock_guard<std::mutex> hold(m_relayedLock);
    m_relayedText.clear();
}

void RtmfpConnection::receiveRelayDatagram() {
    uint8_t buffer[kDatagramLimit];
    SocketAddress source;
    const int32_t count = m_relay->socket.receiveFrom(buffer, kDatagramLimit, source);
    if (count <= 0)
        return;
    const RtmfpAddress from = toRtmfpAddress(source);
    if (from.isValid())
        m_relayClient->receive(buffer, uint32_t(count), from.sockaddr(), from.sockaddrLength(), m_interfaceIdRelay);
}

std::string RtmfpConnection::relayedAddressText() {
    std::lock_guard<std::mutex> hold(m_relayedLock);
    return m_relayedText;
}

void RtmfpConnection::RelayEndpoint::onAllocated(P2PTurnClient* client, void*) {
    RtmfpConnection& connection = *m_connection;
    uint8_t raw[P2PAddress::kIPv6Length] = {};
    size_t length = sizeof raw;
    std::string text;
    if (client->relayedAddress(raw, &length))
        text = rtmfpAddressOf(raw, uint32_t(length)).toText();
    {
        std::lock_guard<std::mutex> hold(connection.m_relayedLock);
        connection.m_relayedText = text;
    }
    connection.m_relayAllocated = true;
    connection.scheduleAnnounce();
}

void RtmfpConnection::RelayEndpoint::onAllocationFailed(P2PTurnClient*, void*) {
    RtmfpConnection& connection = *m_connection;
    // Once the server took the connect, only a relay that had served us
    // is looked for elsewhere.
    if (connection.m_connectAcknowledged.load() && !connection.m_relayAllocated.load())
        return;
    current = (current + 1) % addresses.size();
    if (openSocket())
        connection.startRelayAllocation();
}

void RtmfpConnection::RelayEndpoint::onDatagram(P2PTurnClient*, void*, const uint8_t* bytes, uint32_t length,
                                                const uint8_t* from, uint32_t fromLength, int) {
    const RtmfpAddress sender = rtmfpAddressOf(from, fromLength);
    if (sender.isValid() && m_connection->m_instance != nullptr)
        m_connection->m_instance->receivePacket(bytes, length, sender, m_connection->m_interfaceIdRelay);
}

void RtmfpConnection::RelayEndpoint::sendDatagram(P2PTurnClient*, void*, const uint8_t* bytes, uint32_t length,
                                                  const uint8_t* to, uint32_t toLength) {
    const RtmfpAddress server = rtmfpAddressOf(to, toLength);
    if (socket.isOpen() && server.isValid())
        socket.sendTo(bytes, int32_t(length), toSocketAddress(server));
}

// ---- IP multicast ----

int32_t RtmfpConnection::MulticastAdapter::openMulticastSocket(P2PGroupManager* manager, void*,
                                                               const P2PAddress& group, const P2PAddress* source,
                                                               int32_t registrationId) {
    RtmfpConnection& connection = *m_connection;
    const RtmfpAddress groupAddress(group);
    if (!groupAddress.isValid())
        return -1;
    if (source != nullptr && source->family() != group.family())
        return -1;
    const int family = socketFamilyOf(group.family());
    auto opened = std::make_unique<MulticastSocket>();
    SocketAddress any;
    any.setAny(family);
    any.setPort(groupAddress.port());
    const SocketAddress groupSocketAddress = toSocketAddress(groupAddress);
    bool joined = opened->socket.open(family) && opened->socket.setReuse(true) && opened->socket.bind(any);
    if (joined) {
        // A source-specific join that the host refuses falls back to the
        // any-source group.
        const bool sourceJoined = source != nullptr &&
                                  opened->socket.joinSourceGroup(groupSocketAddress, toSocketAddress(RtmfpAddress(*source)));
        joined = sourceJoined || opened->socket.setMembership(true, groupSocketAddress);
    }
    if (!joined)
        return -1;
    opened->id = connection.m_nextMulticastId++;
    opened->interfaceId = registrationId;
    opened->manager = manager;
    const int32_t id = opened->id;
    std::lock_guard<std::mutex> hold(connection.m_multicastLock);
    connection.m_multicastSockets.push_back(std::move(opened));
    return id;
}

void RtmfpConnection::MulticastAdapter::closeMulticastSocket(P2PGroupManager*, void*, int32_t handle) {
    RtmfpConnection& connection = *m_connection;
    std::lock_guard<std::mutex> hold(connection.m_multicastLock);
    auto& sockets = connection.m_multicastSockets;
    sockets.erase(std::remove_if(sockets.begin(), sockets.end(),
                                 [&](const std::unique_ptr<MulticastSocket>& socket) { return socket->id == handle; }),
                  sockets.end());
}

void RtmfpConnection::MulticastAdapter::sendMulticast(P2PGroupManager*, void*, const uint8_t* bytes, uint32_t length,
                                                      const P2PAddress& address) {
    RtmfpConnection& connection = *m_connection;
    const RtmfpAddress to(address);
    PlatformUdpSocket* socket = nullptr;
    if (to.family() == P2PAddress::kFamilyIPv4)
        socket = &connection.m_socketIPv4;
    else if (to.family() == P2PAddress::kFamilyIPv6)
        socket = &connection.m_socketIPv6;
    if (socket != nullptr && socket->isOpen())
        socket->sendTo(bytes, int32_t(length), toSocketAddress(to));
}

void RtmfpConnection::receiveMulticastDatagram(SocketSelectSourceBase* ready) {
    uint8_t buffer[kDatagramLimit];
    int32_t count = 0;
    SocketAddress source;
    P2PGroupManager* manager = nullptr;
    int32_t interfaceId = 0;
    {
        std::lock_guard<std::mutex> hold(m_multicastLock);
        for (const std::unique_ptr<MulticastSocket>& multicast : m_multicastSockets) {
            if (&multicast->watch == ready) {
                count = multicast->socket.receiveFrom(buffer, kDatagramLimit, source);
                manager = multicast->manager;
                interfaceId = multicast->interfaceId;
                break;
            }
        }
    }
    // Outside the lock: the group layer may close sockets meanwhile.
    const RtmfpAddress from = toRtmfpAddress(source);
    if (count > 0 && from.isValid() && manager != nullptr)
        manager->receiveMulticast(buffer, uint32_t(count), from, interfaceId);
}

void RtmfpConnection::closeMulticastSockets() {
    std::lock_guard<std::mutex> hold(m_multicastLock);
    m_multicastSockets.clear();
}
