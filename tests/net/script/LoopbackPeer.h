// A loopback peer for the socket classes' tests: a listener on 127.0.0.1
// at a port the system picks, and bounded polling of the player's
// connections while the peer works in real time.
#pragma once

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <thread>

#include <gtest/gtest.h>

#include "net/socket/SocketConnection.h"
#include "tests/RealTimeWait.h"

namespace net_script_testing {

// A listening socket on 127.0.0.1 at a port the system picks.
struct LoopbackListener {
    LoopbackListener() {
        descriptor = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_EQ(::bind(descriptor, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        EXPECT_EQ(::listen(descriptor, 4), 0);
        socklen_t length = sizeof address;
        getsockname(descriptor, reinterpret_cast<sockaddr*>(&address), &length);
        port = ntohs(address.sin_port);
    }
    ~LoopbackListener() { ::close(descriptor); }

    int descriptor = -1;
    int32_t port = 0;
};

// Polls the player's connections until `done` holds, with a short real
// pause between polls (the peer works in real time).
template <class Done>
inline bool pollUntil(CorePlayer* player, Done&& done) {
    for (RealTimeWait wait(std::chrono::microseconds(500)); wait.next();) {
        pollSocketConnections(player);
        if (done())
            return true;
    }
    return false;
}

}  // namespace net_script_testing
