// The system's HTTP proxy as the player reads it: plain queries only, a
// port of 0 meaning none, and settings read once unless refreshed.
#include <gtest/gtest.h>

#include <string>

#include "net/http/ProxyServer.h"
#include "platform/ios/player/CTGlobals.h"
#include "platform/ioskit/SystemProxySettings.h"

namespace net_http_testing {
namespace {

class ProxyServerTest : public ::testing::Test {
protected:
    void TearDown() override { ioskit::setSystemProxySettings({}); }
};

TEST_F(ProxyServerTest, AConfiguredHttpProxyAnswersPlainQueriesOnly) {
    {
        ProxyServer none;
        std::string host;
        int32_t port = 0;
        EXPECT_FALSE(none.getProxyForHost("example.test", 80, ProxyServer::kPlain, host, port))
            << "no settings, no proxy";
    }
    ioskit::setSystemProxySettings({1, "proxy.test", 3128});
    ProxyServer proxy;
    std::string host;
    int32_t port = 0;
    ASSERT_TRUE(proxy.getProxyForHost("example.test", 80, ProxyServer::kPlain, host, port));
    EXPECT_EQ(host, "proxy.test");
    EXPECT_EQ(port, 3128);
    EXPECT_FALSE(proxy.getProxyForHost("example.test", 443, ProxyServer::kSecure, host, port));
    EXPECT_EQ(proxy.watchChanges(), ProxyServer::kWatchUnavailable);

    ioskit::setSystemProxySettings({std::nullopt, std::nullopt, 0});
    ASSERT_TRUE(proxy.getProxyForHost("example.test", 80, ProxyServer::kPlain, host, port))
        << "read once: a change is not seen until a refresh";
    proxy.refresh();
    EXPECT_FALSE(proxy.getProxyForHost("example.test", 80, ProxyServer::kPlain, host, port))
        << "port 0 means no proxy; the missing entries kept their values";
    ioskit::setSystemProxySettings({std::nullopt, std::nullopt, 8080});
    proxy.refresh();
    ASSERT_TRUE(proxy.getProxyForHost("example.test", 80, ProxyServer::kPlain, host, port));
    EXPECT_EQ(host, "proxy.test");
    EXPECT_EQ(port, 8080);
}

TEST_F(ProxyServerTest, TheGlobalsReadTheSettingsWhenMade) {
    ioskit::setSystemProxySettings({1, "proxy.test", 3128});
    CTGlobals globals;
    ASSERT_NE(globals.proxyServer, nullptr);
    std::string host;
    int32_t port = 0;
    ASSERT_TRUE(globals.proxyServer->getProxyForHost("example.test", 80, ProxyServer::kPlain, host, port));
    EXPECT_EQ(port, 3128);
}

}  // namespace
}  // namespace net_http_testing
