// The streaming connections' transport over loopback: openSecure answers
// 10 for a verified server and the reason code for a refused one, after
// which nothing moves; a closed transport reads and writes -1; a plain
// connection's gathered writes resume where a full socket stopped them.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "net/socket/CFStreamSocketTransport.h"
#include "platform/ioskit/SocketStreamPair.h"
#include "tests/platform/ioskit/LoopbackTls.h"

namespace net_socket_testing {
namespace {

using loopback_tls::KeyAndCertificate;
using loopback_tls::LoopbackTlsServer;
using loopback_tls::makeCertificate;

// A listener on 127.0.0.1 at a port the system picks, or -1; a receive
// buffer size given is set before it listens, so a peer it accepts starts
// with that buffer.
int listenOnLoopback(int receiveBuffer = 0) {
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (receiveBuffer > 0)
        setsockopt(listener, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(listener, 1) != 0) {
        ::close(listener);
        return -1;
    }
    return listener;
}

uint16_t portOf(int listener) {
    sockaddr_in address{};
    socklen_t length = sizeof address;
    getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    return ntohs(address.sin_port);
}

TEST(CFStreamSocketTransportTest, OpenSecureAnswersTenOrWhyTheServerWasRefused) {
    KeyAndCertificate authority;
    KeyAndCertificate stranger;
    makeCertificate(authority, "Transport Authority", nullptr, -1, 30, 1);
    makeCertificate(stranger, "Unknown Authority", nullptr, -1, 30, 2);
    ioskit::addTrustedCertificates(loopback_tls::pemOf(authority.certificate));
    struct Case {
        const char* name;
        const KeyAndCertificate* issuer;
        long fromDays;
        long toDays;
        int answer;
    };
    const Case cases[] = {
        {"localhost", &authority, -1, 30, CFStreamSocketTransport::kSecureOpened},
        {"localhost", &authority, -30, -1, CFStreamSocketTransport::kCertificateExpired},
        {"other.example", &authority, -1, 30, CFStreamSocketTransport::kOtherName},
        {"localhost", &stranger, -1, 30, CFStreamSocketTransport::kUntrustedSigner},
    };
    long serial = 100;
    for (const Case& c : cases) {
        KeyAndCertificate server;
        makeCertificate(server, c.name, c.issuer, c.fromDays, c.toDays, serial++);
        LoopbackTlsServer tls(server);
        CFStreamSocketTransport transport;
        EXPECT_EQ(transport.openSecure("localhost", tls.port), c.answer) << c.name;
        uint8_t buffer[8];
        if (c.answer != CFStreamSocketTransport::kSecureOpened) {
            EXPECT_EQ(transport.read(buffer, sizeof buffer), -1);
            EXPECT_EQ(transport.write(buffer, 1), -1);
            continue;
        }
        std::string received;
        for (int round = 0; round < 200 && received.size() < 2; round++) {
            const int count = transport.read(buffer, sizeof buffer);
            ASSERT_GE(count, 0);
            received.append(reinterpret_cast<char*>(buffer), size_t(count));
        }
        EXPECT_EQ(received, "hi");
        EXPECT_FALSE(transport.canWriteGathered()) << "TLS writes one buffer at a time";
        EXPECT_EQ(transport.write(reinterpret_cast<const uint8_t*>("x"), 1), 1);
        EXPECT_EQ(transport.close(), 1);
        EXPECT_EQ(transport.read(buffer, sizeof buffer), -1);
        EXPECT_EQ(transport.write(buffer, 1), -1);
    }
    EXPECT_EQ(CFStreamSocketTransport().startSecure(), 0);
    ioskit::clearTrustedCertificates();
}

// The streaming connections' proxy tunnel: a plain open to the proxy, the
// CONNECT request written, one read of at most 256 bytes for the answer. A
// read right after the open waits for the opening and never answers -1.
TEST(CFStreamSocketTransportTest, ATunnelThroughAProxyIsAskedForAndAnswered) {
    const int listener = listenOnLoopback();
    ASSERT_NE(listener, -1);
    std::string request;
    std::thread proxy([&] {
        const int peer = ::accept(listener, nullptr, nullptr);
        char byte;
        while (request.find("\r\n\r\n") == std::string::npos && ::recv(peer, &byte, 1, 0) == 1)
            request += byte;
        const std::string answer = "HTTP/1.1 200 Connection established\r\n\r\n";
        ::send(peer, answer.data(), answer.size(), MSG_NOSIGNAL);
        char rest;
        ::recv(peer, &rest, 1, 0);  // until the transport closes
        ::close(peer);
    });
    CFStreamSocketTransport transport;
    ASSERT_TRUE(transport.open("127.0.0.1", portOf(listener), false));
    uint8_t buffer[256];
    EXPECT_GE(transport.read(buffer, 1), 0) << "an opening stream is waited for";
    const std::string connect = "CONNECT game.example:1935 HTTP/1.1\r\nHost: game.example:1935\r\n\r\n";
    ASSERT_EQ(transport.write(reinterpret_cast<const uint8_t*>(connect.data()), int32_t(connect.size())),
              int(connect.size()));
    int count = 0;
    for (int round = 0; round < 200 && count == 0; round++)
        count = transport.read(buffer, int32_t(sizeof buffer));
    ASSERT_GT(count, 0);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), size_t(count)).rfind("HTTP/1.1 200", 0), 0u);
    EXPECT_EQ(transport.startSecure(), 0) << "a secure tunnel cannot be made: its owner closes";
    EXPECT_EQ(transport.close(), 1);
    proxy.join();
    EXPECT_EQ(request, connect);
    ::close(listener);
}

// A gathered write to a peer that does not read stops where the socket's
// buffers are full, almost always inside a piece; resumed from there, it
// brings the peer every byte in order.
TEST(CFStreamSocketTransportTest, AGatheredWriteResumesWhereAFullSocketStopped) {
    const int listener = listenOnLoopback(4096);
    ASSERT_NE(listener, -1);
    CFStreamSocketTransport transport;
    ASSERT_TRUE(transport.open("127.0.0.1", portOf(listener), false));
    const int peer = ::accept(listener, nullptr, nullptr);
    ::close(listener);
    ASSERT_TRUE(transport.canWriteGathered());
    // One-byte headers between slices of a payload, as chunks go: more
    // than the largest send buffer the kernel grows to here (4 MiB).
    constexpr size_t kSlices = 200;
    constexpr size_t kSliceBytes = 40000;
    std::vector<uint8_t> payload(kSlices * kSliceBytes);
    for (size_t i = 0; i < payload.size(); i++)
        payload[i] = uint8_t(i * 7 % 251);
    std::vector<uint8_t> headers(kSlices);
    std::vector<iovec> pieces;
    std::vector<uint8_t> expected;
    for (size_t i = 0; i < kSlices; i++) {
        headers[i] = uint8_t(0xC0 | i);
        pieces.push_back({&headers[i], 1});
        pieces.push_back({&payload[i * kSliceBytes], kSliceBytes});
        expected.push_back(headers[i]);
        expected.insert(expected.end(), payload.begin() + long(i * kSliceBytes),
                        payload.begin() + long((i + 1) * kSliceBytes));
    }
    size_t first = 0;
    bool stoppedInsideAPiece = false;
    std::vector<uint8_t> received;
    uint8_t buffer[65536];
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (received.size() < expected.size() && std::chrono::steady_clock::now() < deadline) {
        if (first < pieces.size()) {
            const int count = transport.writeGathered(&pieces[first], int32_t(pieces.size() - first));
            ASSERT_GE(count, 0);
            for (size_t left = size_t(count); left > 0;) {
                const size_t used = std::min(left, pieces[first].iov_len);
                pieces[first].iov_base = static_cast<uint8_t*>(pieces[first].iov_base) + used;
                pieces[first].iov_len -= used;
                left -= used;
                first += pieces[first].iov_len == 0 ? 1 : 0;
            }
            stoppedInsideAPiece = stoppedInsideAPiece ||
                                  (count > 0 && first < pieces.size() && pieces[first].iov_len != 1 &&
                                   pieces[first].iov_len != kSliceBytes);
            if (count > 0)
                continue;
        }
        const ssize_t count = ::recv(peer, buffer, sizeof buffer, MSG_DONTWAIT);
        if (count > 0)
            received.insert(received.end(), buffer, buffer + count);
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(received == expected) << received.size() << " of " << expected.size() << " bytes arrived";
    EXPECT_TRUE(stoppedInsideAPiece);
    ::close(peer);
}

}  // namespace
}  // namespace net_socket_testing
