// ZpadDiscoverer: one proxy discovery of a streaming connection's connect.
// It sends the request over IPv4 (broadcast) and IPv6 (all-nodes multicast)
// from a socket of each family, and a listener thread per socket that sent
// collects the replies, answering each datagram with one zero byte, while
// the connection's thread waits; then the sockets close and the connection
// chooses among the replies.
//
// The listeners wait with poll on their socket and a wake-up descriptor
// (closing a descriptor does not end a blocked receive on Linux): the end of
// the wait wakes them, and they have ended before the sockets close. The
// replies are shared under the lock.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "net/socket/PlatformUdpSocket.h"
#include "net/socket/ZpadMessage.h"

class ZpadDiscoverer {
public:
    // Each listener reads datagrams of at most this many bytes.
    static constexpr int32_t kReceiveBytes = 1024;

    ZpadDiscoverer();
    // Wakes a waiting discover and ends the listeners.
    ~ZpadDiscoverer();
    ZpadDiscoverer(const ZpadDiscoverer&) = delete;
    ZpadDiscoverer& operator=(const ZpadDiscoverer&) = delete;

    // On the connection's thread: sends the request for the zone and URI
    // (stamped with the player's time) to the port; when a send went whole,
    // listens up to waitMs (less when woken); then ends the listeners and
    // closes both sockets. Replies that come later are lost.
    void discover(int32_t port, const std::string& uri, int32_t zone, int32_t waitMs, int32_t playerTimeMs);
    // From any thread: ends the wait of discover and the listeners at once.
    void wake();
    // The accepted reply of lowest affinity (between equal ones a coin of
    // the clock's noise decides), or null; the discoverer keeps it.
    const ZpadResponse* choose();

private:
    void listen(PlatformUdpSocket& socket);
    // Ends the listeners (woken), then closes both sockets.
    void endListening();

    PlatformUdpSocket m_socket4;
    PlatformUdpSocket m_socket6;
    std::thread m_listener4;
    std::thread m_listener6;
    // Written once to wake: it stays readable from then on.
    int m_wakeDescriptor = -1;
    std::mutex m_lock;  // guards m_responses
    std::vector<ZpadResponse> m_responses;
};
