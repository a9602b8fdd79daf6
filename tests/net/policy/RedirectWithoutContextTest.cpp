// A redirect that needs a security check, asked for by a requester without
// a security context, is refused at once: the load ends in an error and no
// policy file is fetched, so no request waits for ever.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>

#include "net/PolicyFileManager.h"
#include "net/url/UrlResolution.h"
#include "net/url/UrlStreamSecurity.h"
#include "net/url/provider/CocoaURLStreamProvider.h"
#include "player/CorePlayer.h"
#include "tests/net/LoopbackHttpServer.h"
#include "tests/net/url/provider/ProviderTestSupport.h"
#include "tests/player/PlayerTestSupport.h"

namespace redirect_without_context_test {

using RedirectWithoutContextTest = player_testing::PlayerTest;

TEST_F(RedirectWithoutContextTest, ARedirectNeedingACheckIsRefusedAtOnce) {
    net_testing::LoopbackHttpServer server;
    server.redirect("/moved", server.url("localhost", "/data.txt"));
    server.serve("/data.txt", "text/plain", "data");
    ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC& gc) {
        net_provider_testing::RecordingCallback callback;
        CocoaURLStreamProvider* provider = CocoaURLStreamProvider::create(&player, &callback);
        URLStreamProvider::Request request;
        ASSERT_TRUE(request.url.set(server.url("127.0.0.1", "/moved").c_str()));
        // Script headers to another domain would need the requester's check.
        request.headerText = "text/plain\r\nX-Game: 1\r\n";
        provider->setRequest(request,
                             std::make_unique<UrlStreamSecurity>(&gc, nullptr, UrlStreamSecurity::kCheckedLoad));
        ASSERT_TRUE(provider->start());
        for (int round = 0; !callback.ended && round < 200000; round++) {
            player.policyFiles().poll();
            player.messageQueue().processASyncMessages(100);
            std::this_thread::yield();
        }
        EXPECT_TRUE(callback.ended);
        EXPECT_EQ(callback.events.back(), "error");
        for (const std::string& line : server.requestLines())
            EXPECT_EQ(line.find("crossdomain.xml"), std::string::npos) << line;
        EXPECT_EQ(server.requestLines().size(), 1u) << "the redirect was not followed";
        net_provider_testing::closeAndReap(provider, player.messageQueue(), callback);
    }));
}

}  // namespace redirect_without_context_test
