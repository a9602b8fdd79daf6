// PlatformTcpSocket: one TCP descriptor. Connecting blocks (the connection
// endpoint runs it on a thread of its own); once connected the descriptor is
// made non-blocking, and a read that finds nothing waiting says so.
//
// close may come from the connect thread and the main thread at once: it
// takes the socket's lock, and it shuts the descriptor down before closing
// it. A connect waiting for its peer ends once the cancel flag is set.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

#include "net/socket/SocketAddress.h"

class PlatformTcpSocket {
public:
    PlatformTcpSocket() = default;
    ~PlatformTcpSocket() { close(); }
    PlatformTcpSocket(const PlatformTcpSocket&) = delete;
    PlatformTcpSocket& operator=(const PlatformTcpSocket&) = delete;

    bool isOpen() const { return m_descriptor.load() != -1; }
    int descriptor() const { return m_descriptor.load(); }
    // Tries every address of the host in turn; unless keepNagle, small
    // writes go out at once (TCP_NODELAY). A set cancel flag ends the
    // connect under way (within 20 ms) and the loop.
    bool connectToHost(const char* host, int32_t port, bool keepNagle);
    bool connectToAddress(const SocketAddress& address);
    // True when it was closed already or closes now.
    bool close();
    // From another thread while a connect may be under way: shuts the
    // descriptor down, which ends a waiting connect(), and leaves closing it
    // to the connecting thread.
    void interrupt();
    // recv's count; a closed peer reads -1 on a blocking socket, 0 on a
    // non-blocking one (so "nothing yet" and "gone" stay apart only where
    // the caller tested readiness first).
    int32_t receive(uint8_t* buffer, int32_t size);
    // One recv that never waits: its count (0 when the peer closed), -1 on
    // a failure, kNothingWaiting when no byte is there yet. The readiness
    // test and the read in one system call.
    static constexpr int32_t kNothingWaiting = -2;
    int32_t receiveWaiting(uint8_t* buffer, int32_t size);
    int32_t send(const uint8_t* data, int32_t length);
    // Takes over an accepted descriptor.
    void adopt(int descriptor);
    // Gives the descriptor up, open, to an owner that adopts it; -1 when
    // there is none.
    int release() { return m_descriptor.exchange(-1); }
    // Small writes go out at once (TCP_NODELAY).
    void disableNagle();
    bool setNonBlocking();
    // 1 readable, 0 not (or not open), -1 on a failed test. Waits for
    // nothing.
    int waitReadable() const;

    void setCancel(bool cancel) { m_cancel.store(cancel); }
    bool isBlocking() const { return m_blocking; }
    const SocketAddress& remote() const { return m_remote; }
    const SocketAddress& local() const { return m_local; }

    bool localAddress(std::string& text, int& family) const;
    bool remoteAddress(std::string& text, int& family) const;
    int32_t localPort() const;
    int32_t remotePort() const;

private:
    // How often a connect under way looks at the cancel flag.
    static constexpr int kCancelLookMs = 20;

    // Connects a new descriptor, blocking the caller until it is connected,
    // refused or cancelled; the descriptor is left blocking.
    bool connectDescriptor(int descriptor, const sockaddr* address, socklen_t length);
    void recordLocal();

    std::atomic<bool> m_cancel{false};
    std::atomic<int> m_descriptor{-1};
    bool m_blocking = true;
    SocketAddress m_remote;
    SocketAddress m_local;
    std::mutex m_lock;
};
