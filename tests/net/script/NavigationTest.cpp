// navigateToURL and sendToURL as content code calls them: who may navigate
// or send where and which refusal comes first, the queued navigation the
// platform logs, and a sent request reaching a loopback server.
#include <algorithm>
#include <string>
#include <thread>

#include "player/CorePlayer.h"
#include "tests/net/LoopbackHttpServer.h"
#include "tests/net/script/NetScriptTestSupport.h"

namespace net_script_testing {
namespace {

class NavigationTest : public NetScriptTest {
protected:
    static Nerith::TaggedValue navigationRequest(PlayerAvmCore& core, PlayerToplevel* toplevel,
                                                 const std::string& url) {
        return make(toplevel, Abc::URLRequest::kClassId, {textValue(core, url.c_str())})->toValue();
    }
    static Nerith::TaggedValue netFunction(PlayerToplevel* toplevel, const char* name) {
        return toplevel->getDefinitionByName(
            toplevel->core()->internStringUTF8((std::string("zarvo.net.") + name).c_str()));
    }
};

TEST_F(NavigationTest, NavigationsAreCheckedInOrderQueuedAndThenLoggedByThePlatform) {
    struct Case {
        int32_t sandbox;
        const char* url;
        const char* window;      // null: none given
        int32_t allowScriptAccess;  // 2: "never"
        int32_t allowNetworking;    // 1: "internal"
        int32_t error;              // 0: queued, then logged
        const char* message;        // null: not checked
    };
    constexpr int32_t kRuntime = 4;
    const Case cases[] = {
        {kApplication, "http://www.example.com/page?a=1", nullptr, 0, 0, 0, nullptr},
        {kApplication, "asfunction:run", nullptr, 0, 0, 2157, nullptr},
        {kRemote, "http://www.example.com/page", nullptr, 0, 0, 2193, nullptr},
        {kLocalWithFile, "file:///tmp/page.html", nullptr, 0, 0, 2193, nullptr},
        // A blocked port is refused before the sandbox's prefixes are read.
        {kRemote, "http://www.example.com:22/", nullptr, 0, 0, 2156,
         "Error #2156: Port 22 may not be accessed using protocol http. Calling SWF was "},
        {kRemote, "http://www.example.com/", nullptr, 0, 1, 2146, nullptr},
        // Code that may not script the host evaluates no scripting URL.
        {kRuntime, "javascript:alert(1)", nullptr, 2, 0, 2051, nullptr},
        {kRuntime, "http://www.example.com/", "_SELF", 2, 0, 2137, nullptr},
        {kRuntime, "http://www.example.com/", "other", 2, 0, 0, nullptr},
    };
    for (const Case& c : cases) {
        withContent(c.sandbox, [&](PlayerAvmCore& core, PlayerToplevel* toplevel) {
            CorePlayer* player = core.player();
            player->setAllowScriptAccess(c.allowScriptAccess);
            player->setAllowNetworking(c.allowNetworking);
            const Nerith::TaggedValue navigate = netFunction(toplevel, "navigateToURL");
            Nerith::TaggedValue argv[] = {Nerith::kNullObjectValue, navigationRequest(core, toplevel, c.url),
                                          c.window != nullptr ? textValue(core, c.window) : Nerith::kNullObjectValue};
            const Raised result = raised(core, [&] { toplevel->callValue(navigate, 2, argv); });
            EXPECT_EQ(result.id, c.error == 0 ? -1 : c.error) << c.url;
            if (c.message != nullptr) {
                EXPECT_EQ(result.message.rfind(c.message, 0), 0u) << result.message;
            }
            EXPECT_EQ(player->firstQueuedUrlRequest() != nullptr, c.error == 0) << "a refusal queues nothing";
            testing::internal::CaptureStderr();
            player->processURLRequests(false);
            const std::string log = testing::internal::GetCapturedStderr();
            EXPECT_EQ(log.find(std::string("openURL ") + c.url) != std::string::npos, c.error == 0) << log;
            player->setAllowNetworking(0);
            Nerith::TaggedValue none[] = {Nerith::kNullObjectValue, Nerith::kNullObjectValue};
            EXPECT_EQ(raised(core, [&] { toplevel->callValue(navigate, 1, none); }).id, 2007);
        });
    }
}

TEST_F(NavigationTest, SentRequestsReachTheirServerUnlessTheSandboxForbidsTheUrl) {
    net_testing::LoopbackHttpServer server;
    struct Case {
        int32_t sandbox;
        std::string url;
        int32_t error;  // 0: sent
    };
    const Case cases[] = {
        {kApplication, server.url("127.0.0.1", "/ping"), 0},
        {kRemote, server.url("127.0.0.1", "/ping"), 0},
        {kLocalWithFile, server.url("127.0.0.1", "/ping"), 2028},
        {kRemote, "file:///tmp/ping", 2148},
    };
    size_t sent = 0;
    for (const Case& c : cases) {
        withContent(c.sandbox, [&](PlayerAvmCore& core, PlayerToplevel* toplevel) {
            const Nerith::TaggedValue send = netFunction(toplevel, "sendToURL");
            Nerith::TaggedValue argv[] = {Nerith::kNullObjectValue, navigationRequest(core, toplevel, c.url)};
            EXPECT_EQ(raised(core, [&] { toplevel->callValue(send, 1, argv); }).id,
                      c.error == 0 ? -1 : c.error)
                << c.url;
            if (c.error != 0)
                return;
            sent++;
            CorePlayer* player = core.player();
            player->startQueuedUrlStreams();
            for (int round = 0; server.requestLines().size() < sent && round < 200000; round++) {
                player->messageQueue().processASyncMessages(100);
                std::this_thread::yield();
            }
            EXPECT_EQ(server.requestLines().size(), sent) << c.sandbox;
        });
    }
    const std::vector<std::string> lines = server.requestLines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "GET /ping HTTP/1.1"), 2);
}

}  // namespace
}  // namespace net_script_testing
