// A server's trust evaluated over loopback TLS against certificates the
// test makes: a chain to an authority the test added proceeds; an unknown
// authority's and another host's certificates are recoverable failures,
// each with the pin of the key the server presented; a closed port gives no
// evaluation.
#include <gtest/gtest.h>

#include <openssl/sha.h>

#include <csignal>
#include <string>

#include "platform/ioskit/ServerTrust.h"
#include "platform/ioskit/SocketStreamPair.h"
#include "tests/platform/ioskit/LoopbackTls.h"

namespace ioskit_testing {
namespace {

using ioskit::ServerTrustEvaluation;
using loopback_tls::KeyAndCertificate;
using loopback_tls::LoopbackTlsServer;
using loopback_tls::makeCertificate;
using loopback_tls::pemOf;

// The pin computed here from the key itself.
std::string pinOf(EVP_PKEY* key) {
    unsigned char* der = nullptr;
    const int length = i2d_PUBKEY(key, &der);
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(der, size_t(length), digest);
    OPENSSL_free(der);
    unsigned char text[64];
    const int written = EVP_EncodeBlock(text, digest, SHA256_DIGEST_LENGTH);
    return "sha256//" + std::string(reinterpret_cast<const char*>(text), size_t(written));
}

class ServerTrustTest : public testing::Test {
protected:
    void SetUp() override {
        // The evaluation hangs up right after the handshake: the test
        // server's greeting then meets a closed socket.
        m_sigPipe = std::signal(SIGPIPE, SIG_IGN);
        makeCertificate(authority, "Test Authority", nullptr, -1, 30, 1);
        makeCertificate(stranger, "Stranger Authority", nullptr, -1, 30, 2);
        ioskit::addTrustedCertificates(pemOf(authority.certificate));
    }
    void TearDown() override {
        ioskit::clearTrustedCertificates();
        std::signal(SIGPIPE, m_sigPipe);
    }

    KeyAndCertificate authority;
    KeyAndCertificate stranger;

private:
    void (*m_sigPipe)(int) = SIG_DFL;
};

TEST_F(ServerTrustTest, AChainToATrustedAuthorityProceedsAndOthersFailRecoverably) {
    struct Case {
        const char* name;
        bool trustedIssuer;
        int32_t result;
    };
    const Case cases[] = {
        {"localhost", true, ServerTrustEvaluation::kProceed},
        {"localhost", false, ServerTrustEvaluation::kRecoverableTrustFailure},
        {"other.example", true, ServerTrustEvaluation::kRecoverableTrustFailure},
    };
    long serial = 10;
    for (const Case& c : cases) {
        KeyAndCertificate server;
        makeCertificate(server, c.name, c.trustedIssuer ? &authority : &stranger, -1, 30, serial++);
        ServerTrustEvaluation evaluation;
        {
            LoopbackTlsServer tls(server);
            ASSERT_TRUE(ioskit::evaluateServerTrust("localhost", tls.port, evaluation)) << c.name;
        }
        EXPECT_EQ(evaluation.result, c.result) << c.name << " " << c.trustedIssuer;
        EXPECT_EQ(evaluation.publicKeyPin, pinOf(server.key)) << c.name;
    }
}

TEST_F(ServerTrustTest, AClosedPortGivesNoEvaluation) {
    KeyAndCertificate server;
    makeCertificate(server, "localhost", &authority, -1, 30, 20);
    int32_t port = 0;
    {
        // The server's port, closed once it has served its one connection.
        LoopbackTlsServer tls(server);
        port = tls.port;
        ServerTrustEvaluation served;
        ASSERT_TRUE(ioskit::evaluateServerTrust("localhost", port, served));
    }
    ServerTrustEvaluation evaluation;
    EXPECT_FALSE(ioskit::evaluateServerTrust("localhost", port, evaluation));
    EXPECT_TRUE(evaluation.publicKeyPin.empty());
}

}  // namespace
}  // namespace ioskit_testing
