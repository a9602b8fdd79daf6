#include "net/socket/SocketConnectAttempt.h"

#include <chrono>
#include <thread>

#include "platform/ios/system/PlatformClock.h"

void SocketConnectAttempt::start(const std::shared_ptr<SocketConnectAttempt>& attempt, const std::string& host,
                                 int32_t port, const SocketAddress* target) {
    attempt->m_host = host;
    attempt->m_port = port;
    attempt->m_byAddress = target != nullptr;
    if (target != nullptr)
        attempt->m_target = *target;
    attempt->m_result.store(kNoResult);
    attempt->m_startMs.store(0);
    attempt->m_started.store(false);
    attempt->m_running.store(true);
    std::thread(run, attempt).detach();
}

void SocketConnectAttempt::run(std::shared_ptr<SocketConnectAttempt> attempt) {
    attempt->m_startMs.store(getMillisecondsSinceStart());
    attempt->m_started.store(true);
    PlatformTcpSocket& socket = attempt->m_socket;
    bool connected;
    if (attempt->m_byAddress) {
        connected = socket.connectToAddress(attempt->m_target);
    } else {
        connected = socket.connectToHost(attempt->m_host.c_str(), attempt->m_port, false);
        if (connected)
            attempt->m_reached = socket.remote();
    }
    connected = connected && socket.setNonBlocking();
    std::lock_guard<std::mutex> hold(attempt->m_lock);
    attempt->m_result.store(connected ? kConnected : kFailed);
    attempt->m_running.store(false);
    attempt->m_ended.notify_all();
}

int32_t SocketConnectAttempt::takeResult() {
    if (m_running.load())
        return kNoResult;
    return m_result.exchange(kNoResult);
}

bool SocketConnectAttempt::runsLongerThan(int32_t limitMs) const {
    return m_running.load() && m_started.load() &&
           elapsedMillisecondsSince(m_startMs.load(), getMillisecondsSinceStart()) > limitMs;
}

void SocketConnectAttempt::cancel() {
    m_socket.setCancel(true);
    if (m_running.load())
        m_socket.interrupt();
    else
        m_socket.close();
}

void SocketConnectAttempt::stop() {
    m_socket.setCancel(true);
    if (m_running.load()) {
        m_socket.interrupt();
        std::unique_lock<std::mutex> hold(m_lock);
        m_ended.wait_for(hold, std::chrono::milliseconds(kStopWaitMs), [&] { return !m_running.load(); });
    }
    // A thread still running holds the attempt and closes its own socket.
    if (!m_running.load())
        m_socket.close();
}
