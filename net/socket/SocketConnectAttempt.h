// SocketConnectAttempt: the connect thread of a SocketConnection and the
// record it shares with the endpoint (socket, result, start time, cancel
// flag). Name resolution and connect() block, so each attempt runs on a
// detached thread holding its own reference to the record: the endpoint may
// go while the thread is still inside getaddrinfo. Such a thread is never
// cancelled (cancelling inside the resolver corrupts it); `stop` waits
// 2000 ms for it and then leaves it to end on its own, closing the socket
// it still holds.
//
// Everything the thread writes (the socket's addresses and mode, the
// address reached) is read by the endpoint only after the thread said it
// ended (`running` false, under the record's lock).
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "net/socket/PlatformTcpSocket.h"
#include "net/socket/SocketAddress.h"

class SocketConnectAttempt {
public:
    static constexpr int32_t kStopWaitMs = 2000;
    enum : int32_t { kNoResult = -1, kFailed = 0, kConnected = 3 };

    // Starts the thread: by name when `target` is null, else to `target`.
    // Only while no thread runs (a connection connects once).
    static void start(const std::shared_ptr<SocketConnectAttempt>& attempt, const std::string& host, int32_t port,
                      const SocketAddress* target);

    // kConnected or kFailed once the thread ended, then kNoResult again.
    int32_t takeResult();
    bool isRunning() const { return m_running.load(); }
    // Main thread: how the last attempt connects.
    bool byAddress() const { return m_byAddress; }
    // True while the thread runs and has been connecting for more than
    // `limitMs` by the platform clock.
    bool runsLongerThan(int32_t limitMs) const;
    // The remote address a connect by name reached (after takeResult gave
    // kConnected).
    const SocketAddress& reached() const { return m_reached; }

    // Main thread: the socket itself, once no thread runs.
    PlatformTcpSocket& socket() { return m_socket; }
    const PlatformTcpSocket& socket() const { return m_socket; }
    // Ends the attempt where it stands: a running connect is interrupted
    // (its thread closes the socket), an idle socket is closed.
    void cancel();
    // The endpoint goes: cancels and waits up to kStopWaitMs for the thread.
    void stop();

private:
    static void run(std::shared_ptr<SocketConnectAttempt> attempt);

    PlatformTcpSocket m_socket;
    std::atomic<int32_t> m_result{kNoResult};
    std::atomic<int32_t> m_startMs{0};
    std::atomic<bool> m_started{false};
    std::atomic<bool> m_running{false};
    // Written before the thread starts, read by it.
    bool m_byAddress = false;
    std::string m_host;
    int32_t m_port = -1;
    SocketAddress m_target;
    // Written by the thread before it ends.
    SocketAddress m_reached;
    std::mutex m_lock;
    std::condition_variable m_ended;
};
