#include "net/socket/SocketConnection.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <memory>
#include <thread>

#include "platform/ios/player/CTGlobals.h"
#include "platform/ios/system/PlatformClock.h"
#include "player/CorePlayer.h"
#include "player/util/ASyncManager.h"

// What the connect thread and the endpoint share.
struct SocketConnection::Attempt {
    PlatformTcpSocket socket;
    std::atomic<int32_t> pendingState{-1};
    std::atomic<int32_t> connectStartMs{0};
    std::atomic<bool> connectStarted{false};
    std::atomic<bool> running{false};
    bool byAddress = false;
    std::string host;
    int32_t port = -1;
    SocketAddress target;
    // The remote address a connect by name reached.
    SocketAddress reached;
    std::mutex lock;
    std::condition_variable ended;
};

SocketConnection::SocketConnection(CorePlayer& player)
    : PlatformSocket(player.messageQueue()), m_corePlayer(player), m_attempt(std::make_shared<Attempt>()) {}

SocketConnection::SocketConnection(CorePlayer& player, int acceptedDescriptor)
    : PlatformSocket(player.messageQueue(), kConnected), m_corePlayer(player),
      m_attempt(std::make_shared<Attempt>()) {
    m_attempt->socket.adopt(acceptedDescriptor);
    m_attempt->socket.setNonBlocking();
}

SocketConnection::~SocketConnection() {
    m_attempt->socket.setCancel(true);
    if (m_attempt->running.load()) {
        m_attempt->socket.interrupt();
        std::unique_lock<std::mutex> hold(m_attempt->lock);
        m_attempt->ended.wait_for(hold, std::chrono::milliseconds(kStopWaitMs),
                                  [&] { return !m_attempt->running.load(); });
    }
    // A thread still running holds the attempt and closes its own socket.
    if (!m_attempt->running.load())
        m_attempt->socket.close();
}

PlatformTcpSocket& SocketConnection::socket() const { return m_attempt->socket; }

bool SocketConnection::connect(const char* host, int32_t port) {
    if (state() != kClosed || isClosed() || host == nullptr)
        return false;
    m_host = host;
    m_port = port;
    m_attempt->byAddress = false;
    setState(kConnectingByName, false);
    startAttempt();
    return true;
}

bool SocketConnection::connectToAddress(const SocketAddress& address, const char* host, int32_t port) {
    m_host = host != nullptr ? host : "";
    m_port = port;
    m_targetAddress = address;
    m_attempt->byAddress = true;
    setState(kConnectingToAddress, false);
    startAttempt();
    return true;
}

void SocketConnection::startAttempt() {
    Attempt& attempt = *m_attempt;
    attempt.host = m_host;
    attempt.port = m_port;
    attempt.target = m_targetAddress;
    attempt.pendingState.store(-1);
    attempt.connectStartMs.store(0);
    attempt.connectStarted.store(false);
    attempt.running.store(true);
    std::thread(runConnect, m_attempt).detach();
}

void SocketConnection::runConnect(const std::shared_ptr<Attempt>& shared) {
    // The thread's own reference: the endpoint may go first.
    std::shared_ptr<Attempt> attempt = shared;
    attempt->connectStartMs.store(getMillisecondsSinceStart());
    attempt->connectStarted.store(true);
    bool connected;
    if (attempt->byAddress) {
        connected = attempt->socket.connectToAddress(attempt->target);
    } else {
        connected = attempt->socket.connectToHost(attempt->host.c_str(), attempt->port, false);
        if (connected)
            attempt->reached = attempt->socket.remote();
    }
    connected = connected && attempt->socket.setNonBlocking();
    std::lock_guard<std::mutex> hold(attempt->lock);
    attempt->pendingState.store(connected ? kConnected : kClosed);
    attempt->running.store(false);
    attempt->ended.notify_all();
}

void SocketConnection::closeSocket() {
    m_attempt->socket.setCancel(true);
    if (m_attempt->running.load())
        m_attempt->socket.interrupt();
    else
        m_attempt->socket.close();
}

int32_t SocketConnection::sendRaw(const uint8_t* bytes, int32_t count) { return socket().send(bytes, count); }

void SocketConnection::poll() {
    Attempt& attempt = *m_attempt;
    const int32_t pending = attempt.running.load() ? -1 : attempt.pendingState.exchange(-1);
    if (pending != -1) {
        if (pending == kConnected && !attempt.byAddress)
            m_targetAddress = attempt.reached;
        if (state() == kConnectingByName && pending == kConnected)
            setState(kConnectingToAddress, false);
        setState(pending, false);
    }
    const int32_t current = state();
    if (current == kConnectingByName || current == kConnectingToAddress) {
        if (attempt.running.load() && attempt.connectStarted.load() &&
            elapsedMillisecondsSince(attempt.connectStartMs.load(), getMillisecondsSinceStart()) > kConnectTimeoutMs)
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
