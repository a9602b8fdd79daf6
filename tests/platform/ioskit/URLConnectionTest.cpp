// The side connection: the server's trust evaluated over a TLS handshake,
// the challenge for a delegate that can answer it (a credential for the
// server's key reaches the loader as that host's key; a cancel fails), the
// system's own decision for one that cannot, the time-out of an unanswered
// challenge, and the host and port of a URL.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/ioskit/Clock.h"
#include "platform/ioskit/RunLoop.h"
#include "platform/ioskit/SocketStreamPair.h"
#include "platform/ioskit/URLConnection.h"
#include "platform/ioskit/VirtualClock.h"
#include "tests/platform/ioskit/LoopbackTls.h"
#include "tests/platform/ioskit/MainQueueSettling.h"

namespace {

// Answers each challenge as told and writes down what it heard.
class SideConnectionDelegate final : public ioskit::URLConnectionDelegate {
public:
    enum class Answer { kCredential, kCancel, kNone };

    bool canAuthenticateAgainstProtectionSpace(ioskit::URLConnection&, const ioskit::ProtectionSpace& space) override {
        heard.push_back("can " + space.host + " " + space.authenticationMethod);
        return authenticates;
    }
    void didReceiveAuthenticationChallenge(ioskit::URLConnection& connection,
                                           const ioskit::AuthenticationChallenge& challenge) override {
        heard.push_back("challenge " + std::to_string(challenge.previousFailureCount) + " " +
                        std::to_string(challenge.serverTrust.result));
        pin = challenge.serverTrust.publicKeyPin;
        if (answer == Answer::kCredential)
            connection.useCredentialForTrust(challenge);
        else if (answer == Answer::kCancel)
            connection.cancelAuthenticationChallenge(challenge);
    }
    void didReceiveResponse(ioskit::URLConnection&) override { heard.push_back("response"); }
    void didFailWithError(ioskit::URLConnection&, const ioskit::WebError& error) override {
        heard.push_back("fail " + std::to_string(error.code));
    }

    bool authenticates = true;
    Answer answer = Answer::kCredential;
    std::vector<std::string> heard;
    std::string pin;
};

class URLConnectionTest : public testing::Test {
protected:
    void SetUp() override {
        loopback_tls::makeCertificate(authority, "Test Authority", nullptr, -1, 30, 1);
        loopback_tls::makeCertificate(identity, "localhost", &authority, -1, 30, 2);
        ioskit::setWebLoader([this](const ioskit::WebLoadRequest& request) {
            std::string keys;
            for (const auto& [host, key] : request.serverKeys)
                keys += host + "=" + key;
            loads.push_back(request.url + " " + keys);
            return ioskit::WebLoadResult{request.url, "text/html", "", {}};
        });
    }
    void TearDown() override {
        ioskit::setWebLoader(nullptr);
        ioskit::clearTrustedCertificates();
    }

    loopback_tls::KeyAndCertificate authority;
    loopback_tls::KeyAndCertificate identity;
    std::vector<std::string> loads;
};

TEST_F(URLConnectionTest, AChallengeAnsweredWithACredentialFetchesWithTheServersKey) {
    loopback_tls::LoopbackTlsServer server(identity);
    const std::string url = "https://localhost:" + std::to_string(server.port) + "/p";
    SideConnectionDelegate delegate;
    ioskit::URLConnection connection(url, &delegate);
    ioskit_testing::settleMainQueue();
    EXPECT_EQ(delegate.heard, (std::vector<std::string>{"can localhost NSURLAuthenticationMethodServerTrust",
                                                        "challenge 0 5", "response"}));
    ASSERT_FALSE(delegate.pin.empty());
    EXPECT_EQ(delegate.pin, ioskit::publicKeyPinOf(identity.certificate));
    EXPECT_EQ(loads, std::vector<std::string>{url + " localhost=" + delegate.pin});
}

TEST_F(URLConnectionTest, WithoutADelegateAnswerTheSystemDecidesAndACancelFails) {
    const struct {
        bool authenticates;
        SideConnectionDelegate::Answer answer;
        bool trusted;
        std::vector<std::string> heard;
        size_t loads;
    } kCases[] = {
        {false, SideConnectionDelegate::Answer::kNone, false, {"can", "fail -1202"}, 0},
        {false, SideConnectionDelegate::Answer::kNone, true, {"can", "response"}, 1},
        {true, SideConnectionDelegate::Answer::kCancel, false, {"can", "challenge 0 5", "fail -1012"}, 0},
    };
    for (const auto& c : kCases) {
        if (c.trusted)
            ioskit::addTrustedCertificates(loopback_tls::pemOf(authority.certificate));
        loopback_tls::LoopbackTlsServer server(identity);
        SideConnectionDelegate delegate;
        delegate.authenticates = c.authenticates;
        delegate.answer = c.answer;
        loads.clear();
        ioskit::URLConnection connection("https://localhost:" + std::to_string(server.port) + "/", &delegate);
        ioskit_testing::settleMainQueue();
        for (std::string& line : delegate.heard)
            if (line.rfind("can ", 0) == 0)
                line = "can";
        EXPECT_EQ(delegate.heard, c.heard);
        EXPECT_EQ(loads.size(), c.loads);
        ioskit::clearTrustedCertificates();
    }
}

TEST_F(URLConnectionTest, AnUnansweredChallengeFailsAtTheTimeOutAndAClosedPortAtOnce) {
    ioskit::VirtualClock clock;
    clock.setSleepsAdvanceTime(true);
    ioskit::Clock* realClock = ioskit::installClock(&clock);
    {
        loopback_tls::LoopbackTlsServer server(identity);
        SideConnectionDelegate delegate;
        delegate.answer = SideConnectionDelegate::Answer::kNone;
        ioskit::URLConnection connection("https://localhost:" + std::to_string(server.port) + "/", &delegate, 30);
        ioskit_testing::settleMainQueue();
        ASSERT_EQ(delegate.heard.size(), 2u);
        ioskit::mainRunLoop().runForMilliseconds(29000);
        EXPECT_EQ(delegate.heard.size(), 2u);
        ioskit::mainRunLoop().runForMilliseconds(2000);
        EXPECT_EQ(delegate.heard.back(), "fail -1001");
    }
    ioskit::installClock(realClock);

    // A port bound and let go: nobody listens there.
    const int unused = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(unused, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    getsockname(unused, reinterpret_cast<sockaddr*>(&address), &length);
    const int closedPort = ntohs(address.sin_port);
    ::close(unused);
    SideConnectionDelegate delegate;
    ioskit::URLConnection connection("https://127.0.0.1:" + std::to_string(closedPort) + "/", &delegate);
    ioskit_testing::settleMainQueue();
    EXPECT_EQ(delegate.heard, std::vector<std::string>{"fail -1004"});
}

TEST(URLConnectionHostTest, TheHostAndPortOfAURL) {
    const struct {
        const char* url;
        bool parsed;
        const char* host;
        int32_t port;
        bool secure;
    } kCases[] = {
        {"https://a.example/x", true, "a.example", 443, true},
        {"HTTP://user:pw@b.example:8080?q", true, "b.example", 8080, false},
        {"https://[::1]:4433/", true, "::1", 4433, true},
        {"https://a.example:0/", false, "", 0, false},
        {"https://a.example:x/", false, "", 0, false},
        {"ftp://a.example/", false, "", 0, false},
        {"https:///", false, "", 0, false},
    };
    for (const auto& c : kCases) {
        std::string host;
        int32_t port = 0;
        bool secure = false;
        EXPECT_EQ(ioskit::hostAndPortOf(c.url, host, port, secure), c.parsed) << c.url;
        if (!c.parsed)
            continue;
        EXPECT_EQ(host, c.host) << c.url;
        EXPECT_EQ(port, c.port) << c.url;
        EXPECT_EQ(secure, c.secure) << c.url;
    }
}

}  // namespace
