// Cookies and login credentials of http loads, against a loopback server
// reached as two hosts (127.0.0.1 and localhost).
#include <string>
#include <thread>
#include <vector>

#include "net/url/provider/CocoaURLStreamProvider.h"
#include "net/url/UrlResolution.h"
#include "player/CorePlayer.h"
#include "tests/net/LoopbackHttpServer.h"
#include "tests/net/url/provider/ProviderTestSupport.h"
#include "tests/player/PlayerTestSupport.h"

namespace net_provider_testing {
namespace {

using CookieCredentialTest = player_testing::PlayerTest;

// "ann:pw1" in base 64.
constexpr const char* kAnnBasic = "YW5uOnB3MQ==";

bool carries(const std::string& head, const std::string& line) {
    return (head + "\r\n").find("\r\n" + line + "\r\n") != std::string::npos;
}

// The cookie store is the process's: each case sets a cookie of its own name.
struct CookieCase {
    const char* name;
    const char* setCookie;
    bool sendCookiesWhenSet;
    const char* laterHost;
    const char* laterPath;
    bool sendCookiesLater;
    bool expectSent;
};

TEST_F(CookieCredentialTest, ASetCookieIsSentOnlyWhereItMatchesAndOnlyWhenCookiesAreManaged) {
    const CookieCase cases[] = {
        {"same host", "c1=v1", true, "127.0.0.1", "/check", true, true},
        {"other host", "c2=v2", true, "localhost", "/check", true, false},
        {"not sent when unmanaged", "c3=v3", true, "127.0.0.1", "/check", false, false},
        {"not kept when unmanaged", "c4=v4", false, "127.0.0.1", "/check", true, false},
        {"inside its path", "c5=v5; Path=/scoped", true, "127.0.0.1", "/scoped/check", true, true},
        {"outside its path", "c6=v6; Path=/scoped", true, "127.0.0.1", "/check", true, false},
    };
    net_testing::LoopbackHttpServer server;
    server.serve("/check", "text/plain", "ok");
    server.serve("/scoped/check", "text/plain", "ok");
    ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC&) {
        for (const CookieCase& test : cases) {
            SCOPED_TRACE(test.name);
            const std::string setPath = std::string("/set-") + std::to_string(&test - cases);
            server.serve(setPath, "text/plain", "set", std::string("Set-Cookie: ") + test.setCookie + "\r\n");
            URLStreamProvider::Request setting;
            setting.sendCookies = test.sendCookiesWhenSet;
            RecordingCallback setCallback;
            loadWithRequest(player, setCallback, server.url("127.0.0.1", setPath.c_str()), setting);
            EXPECT_EQ(setCallback.events.back(), "complete");

            URLStreamProvider::Request later;
            later.sendCookies = test.sendCookiesLater;
            RecordingCallback laterCallback;
            loadWithRequest(player, laterCallback, server.url(test.laterHost, test.laterPath), later);
            const std::string cookie = test.setCookie;
            const std::string pair = cookie.substr(0, cookie.find(';'));
            const std::string head = server.requestHeads().back();
            EXPECT_EQ(head.find(pair) != std::string::npos, test.expectSent) << head;
        }
    }));
}

struct CredentialCase {
    const char* name;
    const char* user;
    const char* password;
    bool useCredentials;
    // The Authorization line of each request, empty where none was sent.
    std::vector<std::string> authorizations;
    std::vector<std::string> events;
};

TEST_F(CookieCredentialTest, CredentialsAnswerOnlyTheChallengeOfTheirHost) {
    const std::string answered = std::string("Authorization: Basic ") + kAnnBasic;
    const CredentialCase cases[] = {
        {"answered", "ann", "pw1", true, {"", answered}, {"open 6", "headers 200", "data 6", "complete"}},
        {"authenticate off", "ann", "pw1", false, {""}, {"headers 401", "error"}},
        {"none stored", "", "", true, {""}, {"headers 401", "error"}},
        {"refused",
         "ann",
         "wrong",
         true,
         {"", "Authorization: Basic YW5uOndyb25n"},
         {"headers 401", "error"}},
    };
    for (const CredentialCase& test : cases) {
        SCOPED_TRACE(test.name);
        net_testing::LoopbackHttpServer server;
        server.protect("/secret", kAnnBasic, "secret");
        ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC&) {
            URLStreamProvider::Request request;
            request.useCredentials = test.useCredentials;
            request.authUser = test.user;
            request.authPassword = test.password;
            RecordingCallback callback;
            loadWithRequest(player, callback, server.url("127.0.0.1", "/secret"), request);
            std::vector<std::string> authorizations;
            for (const std::string& head : server.requestHeads()) {
                const size_t at = head.find("Authorization: ");
                authorizations.push_back(
                    at == std::string::npos ? "" : head.substr(at, head.find("\r\n", at) - at));
            }
            EXPECT_EQ(authorizations, test.authorizations);
            EXPECT_EQ(callback.events, test.events);
            if (test.events.back() == "complete") {
                EXPECT_EQ(std::string(callback.data.begin(), callback.data.end()), "secret");
            }
        }));
    }
}

TEST_F(CookieCredentialTest, ARedirectToAnotherHostCarriesNoCredentials) {
    net_testing::LoopbackHttpServer server;
    server.protect("/secret", kAnnBasic, "secret");
    server.redirect("/hop", server.url("localhost", "/secret"));
    ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC&) {
        URLStreamProvider::Request request;
        request.authUser = "ann";
        request.authPassword = "pw1";
        RecordingCallback callback;
        loadWithRequest(player, callback, server.url("127.0.0.1", "/hop"), request);
        const std::vector<std::string> heads = server.requestHeads();
        ASSERT_EQ(heads.size(), 2u);
        EXPECT_FALSE(carries(heads[1], std::string("Authorization: Basic ") + kAnnBasic));
        EXPECT_EQ(callback.events, (std::vector<std::string>{"headers 401", "error"}));
    }));
}

}  // namespace
}  // namespace net_provider_testing
