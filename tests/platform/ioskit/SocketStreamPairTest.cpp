// Socket stream pairs over loopback, with TLS against servers whose
// certificates the test makes: a chain to the test's own authority passes;
// an expired certificate, another host's and an unknown authority's are
// refused with their reasons, and the refused pair moves no byte.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "platform/ioskit/SocketStreamPair.h"
#include "tests/RealTimeWait.h"
#include "tests/platform/ioskit/LoopbackTls.h"

namespace ioskit_testing {
namespace {

using ioskit::SocketStreamPair;
using loopback_tls::KeyAndCertificate;
using loopback_tls::LoopbackTlsServer;
using loopback_tls::makeCertificate;
using loopback_tls::pemOf;

class SocketStreamPairTest : public testing::Test {
protected:
    void SetUp() override {
        makeCertificate(authority, "Test Authority", nullptr, -1, 30, 1);
        makeCertificate(stranger, "Stranger Authority", nullptr, -1, 30, 2);
        ioskit::addTrustedCertificates(pemOf(authority.certificate));
    }
    void TearDown() override { ioskit::clearTrustedCertificates(); }

    KeyAndCertificate authority;
    KeyAndCertificate stranger;
};

TEST_F(SocketStreamPairTest, AVerifiedServerIsReadAfterTheHandshake) {
    KeyAndCertificate server;
    makeCertificate(server, "localhost", &authority, -1, 30, 10);
    LoopbackTlsServer tls(server);
    SocketStreamPair pair("localhost", tls.port);
    pair.setNegotiatedTls(true);
    ASSERT_TRUE(pair.open());
    EXPECT_EQ(pair.trustFailure(), SocketStreamPair::TrustFailure::kNone);
    std::string received;
    uint8_t buffer[16];
    for (RealTimeWait wait; wait.next() && received.size() < 2;) {
        const int32_t count = pair.read(buffer, sizeof buffer);
        ASSERT_GE(count, 0);
        received.append(reinterpret_cast<char*>(buffer), size_t(count));
    }
    EXPECT_EQ(received, "hi");
    EXPECT_EQ(pair.write(reinterpret_cast<const uint8_t*>("x"), 1), 1);
    pair.close();
    EXPECT_EQ(pair.read(buffer, sizeof buffer), -1);
    EXPECT_EQ(pair.write(buffer, 1), -1);
}

TEST_F(SocketStreamPairTest, RefusedCertificatesSayWhyAndMoveNoByte) {
    struct Case {
        const char* name;
        bool byStranger;
        long fromDays;
        long toDays;
        SocketStreamPair::TrustFailure failure;
    };
    const Case cases[] = {
        {"localhost", false, -30, -1, SocketStreamPair::TrustFailure::kExpired},
        {"other.example", false, -1, 30, SocketStreamPair::TrustFailure::kOtherName},
        {"localhost", true, -1, 30, SocketStreamPair::TrustFailure::kUntrustedSigner},
    };
    long serial = 20;
    for (const Case& c : cases) {
        KeyAndCertificate server;
        makeCertificate(server, c.name, c.byStranger ? &stranger : &authority, c.fromDays, c.toDays, serial++);
        LoopbackTlsServer tls(server);
        SocketStreamPair pair("localhost", tls.port);
        pair.setNegotiatedTls(true);
        EXPECT_FALSE(pair.open()) << c.name;
        EXPECT_EQ(pair.trustFailure(), c.failure) << c.name;
        uint8_t buffer[4];
        EXPECT_EQ(pair.read(buffer, sizeof buffer), -1);
        EXPECT_EQ(pair.write(reinterpret_cast<const uint8_t*>("x"), 1), -1);
    }
}

}  // namespace
}  // namespace ioskit_testing
