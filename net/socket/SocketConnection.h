// SocketConnection: the TCP connection endpoint every stream socket of the
// player derives from. Connecting (name resolution and connect()) runs on a
// thread of its own per attempt; everything else (reads, writes, state
// changes and the callbacks) happens on the main thread in `poll`, which the
// shell's timers call through pollSocketConnections.
//
// States: 0 closed, 1 connecting by host name, 2 connecting to an address,
// 3 connected. A closed connection is never reopened.
//
// The connect thread (SocketConnectAttempt) shares only the attempt record
// with the endpoint and holds its own reference to it: a thread still inside
// getaddrinfo when the endpoint goes is waited for 2000 ms and then left to
// end on its own, never cancelled.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "net/socket/PlatformTcpSocket.h"
#include "net/socket/SocketAddress.h"
#include "net/socket/SocketConnectAttempt.h"
#include "player/util/PlatformSocket.h"

class CorePlayer;

class SocketConnection : public PlatformSocket {
public:
    enum : int32_t { kConnectingByName = 1, kConnectingToAddress = 2 };
    static constexpr int32_t kConnectTimeoutMs = 15000;
    // Content of version 8 and earlier reads 1024 bytes a poll, later
    // content up to 65536.
    static constexpr int32_t kSmallReadSize = 1024;
    static constexpr int32_t kReadSize = 65536;

    explicit SocketConnection(CorePlayer& player);
    // An accepted connection: connected from the start.
    SocketConnection(CorePlayer& player, int acceptedDescriptor);

    SocketConnection* asConnection() override { return this; }
    bool isReapable() const override { return isClosed(); }

    // False, doing nothing, unless the state is 0.
    bool connect(const char* host, int32_t port);
    bool connectToAddress(const SocketAddress& address, const char* host, int32_t port);
    // Main thread: applies the connect thread's result, times a connect
    // out, writes what is buffered and reads once.
    void poll();
    // Ends the connection where it stands (no callback follows).
    void closeSocket();

    const std::string& host() const { return m_host; }
    int32_t port() const { return m_port; }
    const SocketAddress& targetAddress() const { return m_targetAddress; }
    bool localAddress(std::string& text, int& family) const;
    bool remoteAddress(std::string& text, int& family) const;
    int32_t localPort() const;
    int32_t remotePort() const;
    CorePlayer& corePlayer() const { return m_corePlayer; }

protected:
    ~SocketConnection() override;

    // The owner's callbacks, on the main thread.
    virtual void onConnect(bool failed) { (void)failed; }
    virtual void onClosed() {}
    virtual void onProgress(int32_t pending, int32_t totalSent) {
        (void)pending;
        (void)totalSent;
    }
    virtual void onData(bool error, const uint8_t* data, int32_t length) = 0;

    int32_t sendRaw(const uint8_t* bytes, int32_t count) override;
    void notifyConnect(int failed) override { onConnect(failed != 0); }
    void notifyClose() override { onClosed(); }
    int notifyOutputProgress(int32_t pendingBytes, int32_t sentBytes) override {
        onProgress(pendingBytes, sentBytes);
        return 0;
    }
    void closeDescriptor() override { closeSocket(); }

private:
    PlatformTcpSocket& socket() const;

    CorePlayer& m_corePlayer;
    std::shared_ptr<SocketConnectAttempt> m_attempt;
    std::string m_host;
    SocketAddress m_targetAddress;
    int32_t m_port = -1;
    // Made at the first read, by the content version's read size.
    std::unique_ptr<uint8_t[]> m_readBuffer;
    int32_t m_readSize = 0;
};

// Polls every open connection of the player (the shell's network, play and
// player timers call it), holding the endpoint registry's lock throughout;
// stops at once when the player is closing, and polls nothing while script
// is running.
void pollSocketConnections(CorePlayer* player);

// Server sockets are offered to applications built for API versions above
// this one.
constexpr int32_t kServerSocketMinApiVersion = 30;
bool isServerSocketSupported(const CorePlayer& player);
