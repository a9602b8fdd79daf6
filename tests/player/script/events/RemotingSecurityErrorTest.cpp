// A remoting post the content may not make (another host without a policy
// file) reaches the script NetConnection that owns the connection as a
// "securityError" event: error 2048, whose text (as a debugger player
// shows it) names the content and the gateway.
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "legacy/ScriptObject.h"
#include "net/PolicyFileManager.h"
#include "net/SecurityContext.h"
#include "net/SecurityContextTable.h"
#include "net/stream/connection/NetConnectionCore.h"
#include "net/url/UrlResolution.h"
#include "player/script/events/EventDispatcherObject.h"
#include "player/util/MessageQueue.h"
#include "tests/net/LoopbackHttpServer.h"
#include "tests/player/script/events/EventTestSupport.h"

namespace player_script_testing {
namespace {

class RemotingSecurityErrorTest : public EventTest {};

TEST_F(RemotingSecurityErrorTest, ARefusedPostIsASecurityErrorOnTheScriptConnection) {
    net_testing::LoopbackHttpServer server;
    withEvents(Debugger::kAttached, [&](EventScene& scene) {
        CTPlayer& player = scene.player;
        const std::string movieUrl = server.url("127.0.0.1", "/movie.swf");
        UrlResolution movie;
        ASSERT_TRUE(movie.set(movieUrl.c_str()));
        SecurityContext* context = player.securityContexts().getContext(
            player.gc(), movie, 10, true, SecurityContextTable::kDefaultHint, nullptr);
        PlayerScript::EventDispatcherObject* dispatcher = scene.newDispatcher();
        Nerith::ScriptInstance* recorder = scene.newRecorder("net", scene.newLog());
        scene.listen(dispatcher, "securityError", scene.method(recorder, "recordAndKeep"));

        const std::string gateway = server.url("localhost", "/gateway");
        auto connection = std::make_unique<NetConnectionCore>(&player, gateway.c_str());
        connection->setScriptDispatcher(dispatcher);
        ScriptObject* client = player.newScriptObject(4);
        client->setSecurityContext(context);
        ASSERT_TRUE(connection->connectRemoting(client));
        ASSERT_TRUE(connection->callRemote("svc.a", nullptr, nullptr, 0));
        player.flushRemotingConnections();
        player.processURLRequests(false);
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (Nerith::scriptObjectOf(scene.property(recorder, "last")) == nullptr &&
               std::chrono::steady_clock::now() < until) {
            player.policyFiles().poll();
            player.messageQueue().processASyncMessages(100);
            std::this_thread::yield();
        }
        Nerith::ScriptInstance* event = Nerith::scriptObjectOf(scene.property(recorder, "last"));
        ASSERT_NE(event, nullptr) << "no securityError was heard";
        EXPECT_EQ(text(scene.core.valueToString(scene.property(event, "errorID"))), "2048");
        const std::string message = text(scene.core.valueToString(scene.property(event, "text")));
        EXPECT_NE(message.find(movieUrl), std::string::npos) << message;
        EXPECT_NE(message.find("cannot load data from " + gateway), std::string::npos) << message;
    });
}

}  // namespace
}  // namespace player_script_testing
