// What the socket benchmarks share: a TCP listener on 127.0.0.1 at a port
// the system picks, clients connected to it, and a peer thread that sends
// a stream to the client it accepts.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <thread>
#include <vector>

namespace benchsupport {

struct LoopbackListener {
    LoopbackListener() {
        descriptor = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address = loopbackAddress(0);
        ::bind(descriptor, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(descriptor, 1);
        socklen_t length = sizeof address;
        getsockname(descriptor, reinterpret_cast<sockaddr*>(&address), &length);
        port = ntohs(address.sin_port);
    }
    ~LoopbackListener() { ::close(descriptor); }
    LoopbackListener(const LoopbackListener&) = delete;
    LoopbackListener& operator=(const LoopbackListener&) = delete;

    // A new client socket connected to the listener (the caller accepts
    // and closes).
    int connect() const {
        const int client = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const sockaddr_in address = loopbackAddress(uint16_t(port));
        ::connect(client, reinterpret_cast<const sockaddr*>(&address), sizeof address);
        return client;
    }

    int descriptor;
    int32_t port;

private:
    static sockaddr_in loopbackAddress(uint16_t port) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(port);
        return address;
    }
};

// Sends `bytes` bytes, `stepBytes` at a time, to the peer it accepts on
// `listener`, then closes.
inline std::thread sendStream(int listener, size_t bytes, size_t stepBytes) {
    return std::thread([listener, bytes, stepBytes] {
        const int peer = ::accept(listener, nullptr, nullptr);
        std::vector<char> step(stepBytes, 'q');
        for (size_t sent = 0; sent < bytes;) {
            const ssize_t count = ::send(peer, step.data(), std::min(stepBytes, bytes - sent), MSG_NOSIGNAL);
            if (count <= 0)
                break;
            sent += size_t(count);
        }
        ::close(peer);
    });
}

}  // namespace benchsupport
