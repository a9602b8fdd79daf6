// navigateToURL and sendToURL as content code calls them: who may navigate
// or send where, the platform's log of a navigation, and a sent request
// reaching a loopback server.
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

TEST_F(NavigationTest, OnlyApplicationContentNavigatesAndThePlatformLogsIt) {
    struct Case {
        int32_t sandbox;
        const char* url;
        int32_t error;  // 0: logged
    };
    const Case cases[] = {
        {kApplication, "http://www.example.com/page?a=1", 0},
        {kApplication, "asfunction:run", 2157},
        {kRemote, "http://www.example.com/page", 2193},
        {kLocalWithFile, "file:///tmp/page.html", 2193},
    };
    for (const Case& c : cases) {
        withContent(c.sandbox, [&](PlayerAvmCore& core, PlayerToplevel* toplevel) {
            const Nerith::TaggedValue navigate = netFunction(toplevel, "navigateToURL");
            testing::internal::CaptureStderr();
            Nerith::TaggedValue argv[] = {Nerith::kNullObjectValue, navigationRequest(core, toplevel, c.url)};
            const Raised result = raised(core, [&] { toplevel->callValue(navigate, 1, argv); });
            const std::string log = testing::internal::GetCapturedStderr();
            EXPECT_EQ(result.id, c.error == 0 ? -1 : c.error) << c.url;
            EXPECT_EQ(log.find(std::string("openURL ") + c.url) != std::string::npos, c.error == 0) << log;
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
