// The runtime version query against a loopback version-check endpoint: who
// asks, what the URL carries, and the marker files an answer leaves.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/ios/app/PlatformCapabilities.h"
#include "platform/ios/player/CTGlobals.h"
#include "platform/ios/player/CTPlayer.h"
#include "player/PlayerEntryGuard.h"
#include "player/script/PlayerAvmCore.h"
#include "tests/net/LoopbackHttpServer.h"
#include "tests/player/runtime/RuntimeTestSupport.h"

namespace {

class VersionQueryTest : public runtime_testing::RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        char pattern[] = "/tmp/versionqueryXXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        home = std::string(pattern);
        QORRuntime::setStorageRoot(home);
        markers = home + "/Library/Application Support/com.example.q#qorversion";
        endpoint = server.url("127.0.0.1", "/qor?");
    }
    void TearDown() override {
        RuntimeTest::TearDown();
        QORRuntime::setStorageRoot("");
        std::filesystem::remove_all(home);
    }

    // The path the query asks for, with the given update part.
    static std::string queryPath(const std::string& update) {
        std::string path = std::string("/qor?version=4.0.0.1619&appid=com.example.q") + update;
        appendRuntimeQuery(path);
        return path;
    }

    // Starts the query of a new runtime's player, waits for its answer and
    // ends the runtime.
    void runQuery(const char* applicationId) {
        QORRuntime* runtime = startRuntime();
        PlayerScript::PlayerAvmCore* core = runtime->avmCore();
        CTPlayer* player = runtime->player();
        PlayerEntryGuard guard(player);
        ASSERT_TRUE(guard.run([&] {
            core->setApplicationId(core->internCString(applicationId));
            player->globals()->config.versionCheckUrl = endpoint.c_str();
            player->setPingbackEnabled(true);
            player->startVersionQuery();
            for (int round = 0; player->isVersionQueryPending() && round < 1000000; round++) {
                player->messageQueue().processASyncMessages(1000);
                std::this_thread::yield();
            }
            EXPECT_FALSE(player->isVersionQueryPending());
        }));
        // The next query needs a new player.
        QORRuntime::runExitCallback();
    }

    std::vector<std::string> markerNames() const {
        std::vector<std::string> names;
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(markers, error))
            names.push_back(entry.path().filename().string());
        return names;
    }

    net_testing::LoopbackHttpServer server;
    std::string home;
    std::string markers;
    std::string endpoint;
};

TEST_F(VersionQueryTest, NothingIsAskedWithoutAnApplicationIdOrWithTheCurrentMarker) {
    runQuery("");
    std::filesystem::create_directories(markers);
    std::ofstream(markers + "/4.0.0.1619");
    runQuery("com.example.q");
    EXPECT_TRUE(server.requestLines().empty());
}

TEST_F(VersionQueryTest, AnEarlierMarkerIsNamedAndReplacedAfterA404) {
    std::filesystem::create_directories(markers);
    std::ofstream(markers + "/3.9.0.1");
    runQuery("com.example.q");
    EXPECT_EQ(server.requestLines(),
              (std::vector<std::string>{"GET " + queryPath("&update=t&lastVer=3.9.0.1") + " HTTP/1.1"}));
    EXPECT_EQ(markerNames(), (std::vector<std::string>{"4.0.0.1619"}));
}

TEST_F(VersionQueryTest, AnAnswerOf500WritesNothingAnd200WritesTheMarker) {
    server.respond(queryPath(""), "HTTP/1.1 500 Internal Server Error\r\nContent-Length: 0\r\n\r\n");
    runQuery("com.example.q");
    EXPECT_EQ(server.requestLines().size(), 1u);
    EXPECT_TRUE(markerNames().empty());
    server.serve(queryPath(""), "text/plain", "ok");
    runQuery("com.example.q");
    EXPECT_EQ(markerNames(), (std::vector<std::string>{"4.0.0.1619"}));
}

}  // namespace
