// LoopbackTcpSocket: the least TCP connection the debugger transport needs.
// It reaches 127.0.0.1 only: any other host is refused before a socket is
// made, and a listening port is bound to 127.0.0.1 alone, so the debugger
// never talks to the network. Reads, writes and accepts never block.
#pragma once

#include <cstdint>

class LoopbackTcpSocket {
public:
    // What receive answers besides a byte count.
    static constexpr int32_t kNothingYet = 0;
    static constexpr int32_t kPeerClosed = -1;
    static constexpr int32_t kFailed = -2;

    // Connects to host:port; the descriptor, or -1 when the host is not
    // "127.0.0.1" or the connection fails.
    static int connect(const char* host, int32_t port);
    // Listens on 127.0.0.1:port (0: a port the system picks); the
    // listening descriptor, or -1.
    static int listen(int32_t port);
    // A connection that came in on `listener`, or -1 when none waits.
    static int accept(int listener);
    // The local port of a descriptor, or -1.
    static int32_t localPort(int descriptor);
    // Bytes written (0 when the connection takes none now), -1 on failure.
    static int32_t send(int descriptor, const uint8_t* bytes, int32_t count);
    // Bytes read, or one of the codes above.
    static int32_t receive(int descriptor, uint8_t* buffer, int32_t capacity);
    static void close(int descriptor);
    static bool isLoopbackHost(const char* host);
};
