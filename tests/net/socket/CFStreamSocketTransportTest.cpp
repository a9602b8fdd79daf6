// The streaming connections' transport over loopback: openSecure answers
// 10 for a verified server and the reason code for a refused one, after
// which nothing moves; a closed transport reads and writes -1.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "net/socket/CFStreamSocketTransport.h"
#include "platform/ioskit/SocketStreamPair.h"
#include "tests/platform/ioskit/LoopbackTls.h"

namespace net_socket_testing {
namespace {

using loopback_tls::KeyAndCertificate;
using loopback_tls::LoopbackTlsServer;
using loopback_tls::makeCertificate;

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
        EXPECT_EQ(transport.write(reinterpret_cast<const uint8_t*>("x"), 1), 1);
        EXPECT_EQ(transport.close(), 1);
        EXPECT_EQ(transport.read(buffer, sizeof buffer), -1);
        EXPECT_EQ(transport.write(buffer, 1), -1);
    }
    EXPECT_EQ(CFStreamSocketTransport().startSecure(), 0);
    ioskit::clearTrustedCertificates();
}

}  // namespace
}  // namespace net_socket_testing
