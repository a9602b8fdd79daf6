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
    flushOutput();
    if (state() != kConnected)
        return;
    // One non-blocking recv tests readiness and reads at once: a socket in
    // error, or one whose descriptor is gone, fails it and is closed as a
    // peer that closed is. The buffer lives as long as the connection, so a
    // busy stream costs one system call a poll and no allocation.
    if (m_readBuffer == nullptr) {
        m_readSize = m_corePlayer.getContentVersion() <= 8 ? kSmallReadSize : kReadSize;
        m_readBuffer.reset(new uint8_t[size_t(m_readSize)]);
    }
    const int32_t count = socket().receiveWaiting(m_readBuffer.get(), m_readSize);
    if (count == PlatformTcpSocket::kNothingWaiting)
        return;
    if (count < 1) {
        closeSocket();
        setState(kClosed, false);
        return;
    }
    onData(false, m_readBuffer.get(), count);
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
