#include "net/socket/SocketConnection.h"

#include <memory>

#include "platform/ios/player/CTGlobals.h"
#include "player/CorePlayer.h"
#include "player/util/ASyncManager.h"

SocketConnection::SocketConnection(CorePlayer& player)
    : PlatformSocket(player.messageQueue()), m_corePlayer(player), m_attempt(std::make_shared<SocketConnectAttempt>()) {}

SocketConnection::SocketConnection(CorePlayer& player, int acceptedDescriptor)
    : PlatformSocket(player.messageQueue(), kConnected), m_corePlayer(player),
      m_attempt(std::make_shared<SocketConnectAttempt>()) {
    m_attempt->socket().adopt(acceptedDescriptor);
    m_attempt->socket().setNonBlocking();
}

SocketConnection::~SocketConnection() { m_attempt->stop(); }

PlatformTcpSocket& SocketConnection::socket() const { return m_attempt->socket(); }

bool SocketConnection::connect(const char* host, int32_t port) {
    if (state() != kClosed || isClosed() || host == nullptr)
        return false;
    m_host = host;
    m_port = port;
    setState(kConnectingByName, false);
    SocketConnectAttempt::start(m_attempt, m_host, m_port, nullptr);
    return true;
}

bool SocketConnection::connectToAddress(const SocketAddress& address, const char* host, int32_t port) {
    m_host = host != nullptr ? host : "";
    m_port = port;
    m_targetAddress = address;
    setState(kConnectingToAddress, false);
    SocketConnectAttempt::start(m_attempt, m_host, m_port, &m_targetAddress);
    return true;
}

void SocketConnection::closeSocket() { m_attempt->cancel(); }

int32_t SocketConnection::sendRaw(const uint8_t* bytes, int32_t count) { return socket().send(bytes, count); }

void SocketConnection::poll() {
    SocketConnectAttempt& attempt = *m_attempt;
    const int32_t pending = attempt.takeResult();
    if (pending != SocketConnectAttempt::kNoResult) {
        if (pending == kConnected && !attempt.byAddress())
            m_targetAddress = attempt.reached();
        if (state() == kConnectingByName && pending == kConnected)
            setState(kConnectingToAddress, false);
        setState(pending, false);
    }
    const int32_t current = state();
    if (current == kConnectingByName || current == kConnectingToAddress) {
        if (attempt.runsLongerThan(kConnectTimeoutMs))
            setState(kClosed, false);
        return;
    }
    if (current != kConnected)
        return;
    if (socket().pendingError() < 0) {
        closeSocket();
        setState(kClosed, false);
        return;
    }
    flushOutput();
    if (state() != kConnected)
        return;
    const int readable = socket().waitReadable();
    if (readable == 0)
        return;
    if (readable < 0) {
        onData(true, nullptr, 0);
        return;
    }
    const int32_t size = m_corePlayer.getContentVersion() <= 8 ? kSmallReadSize : kReadSize;
    // Not zeroed: only what recv wrote is handed on.
    std::unique_ptr<uint8_t[]> buffer(new uint8_t[size_t(size)]);
    const int32_t count = socket().receive(buffer.get(), size);
    if (count < 1) {
        closeSocket();
        setState(kClosed, false);
        return;
    }
    onData(false, buffer.get(), count);
}

bool SocketConnection::localAddress(std::string& text, int& family) const {
    return socket().localAddress(text, family);
}

bool SocketConnection::remoteAddress(std::string& text, int& family) const {
    return socket().remoteAddress(text, family);
}

int32_t SocketConnection::localPort() const { return socket().localPort(); }

int32_t SocketConnection::remotePort() const { return socket().remotePort(); }

void pollSocketConnections(CorePlayer* player) {
    if (player == nullptr || player->isClosing())
        return;
    ASyncIterator endpoints(player->globals()->asyncManager, &player->messageQueue());
    while (NetworkASync* endpoint = endpoints.next()) {
        if (endpoint->isClosed())
            continue;
        PlatformSocket* socket = endpoint->asSocket();
        SocketConnection* connection = socket != nullptr ? socket->asConnection() : nullptr;
        if (connection == nullptr)
            continue;
        if (player->isClosing())
            return;
        // While script holds the player (the frame step refuses a frame
        // then too), no callback may reach it: the bytes wait in the socket
        // for a later pass. The frame step's other counter, the modal
        // depth, never leaves 0 on this platform.
        if (player->actionCallDepth() >= 1)
            continue;
        connection->poll();
    }
}

bool isServerSocketSupported(const CorePlayer& player) {
    return player.minApiVersion() > kServerSocketMinApiVersion;
}
