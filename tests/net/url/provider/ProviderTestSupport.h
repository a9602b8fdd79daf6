// A recording callback, a player whose message queue the test drains, and
// a temporary folder that is the player's storage root.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "net/url/HttpHeaders.h"
#include "net/url/provider/CocoaURLStreamProvider.h"
#include "net/url/provider/URLStreamProvider.h"
#include "player/util/ASyncManager.h"
#include "player/util/MessageQueue.h"
#include "tests/RealTimeWait.h"
#include "tests/player/PlayerTestSupport.h"

namespace net_provider_testing {

class RecordingCallback : public URLStreamProvider::Callback {
public:
    // The tests start their providers themselves.
    bool start() override { return false; }
    bool mayStart() override { return allowStart; }
    void onOpen(int64_t length) override { events.push_back("open " + std::to_string(length)); }
    bool checkResponseUrl(const char* url) override {
        responseUrls.push_back(url);
        return !refuseUrl || !refuseUrl(url);
    }
    void passResponseHeaders(const HttpHeaders& headers, int32_t status) override {
        events.push_back("headers " + std::to_string(status));
        lastHeaders = headers.text() != nullptr ? headers.text() : "";
    }
    void onData(const uint8_t* bytes, int32_t length) override {
        events.push_back("data " + std::to_string(length));
        data.insert(data.end(), bytes, bytes + length);
    }
    void onComplete() override {
        events.push_back("complete");
        ended = true;
    }
    void onError() override {
        events.push_back("error");
        ended = true;
    }
    void reset() override {}
    void release() override { released = true; }

    bool allowStart = true;
    bool (*refuseUrl)(const char*) = nullptr;
    bool ended = false;
    bool released = false;
    std::vector<std::string> events;
    std::vector<std::string> responseUrls;
    std::vector<uint8_t> data;
    std::string lastHeaders;
};

// A player test with a fresh folder of its own as the storage root.
class LocalFilesTest : public player_testing::PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        folder = std::filesystem::temp_directory_path() /
                 ("net-provider-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder / "sub");
        globals.storageRoot = folder.string();
    }
    void TearDown() override {
        std::filesystem::remove_all(folder);
        PlayerTest::TearDown();
    }

    std::filesystem::path folder;
};

// Closes the provider and waits until the endpoint manager deleted it (its
// worker has ended), so that the callback outlives it.
inline void closeAndReap(URLStreamProvider* provider, MessageQueue& queue, RecordingCallback& callback) {
    ASyncManager& manager = provider->manager();
    provider->close();
    while (!callback.released) {
        manager.reap(&queue);
        if (!callback.released)
            std::this_thread::yield();
    }
}

// Loads `url` with the request's other settings and drains the player's
// queue until the load ends; the provider is gone afterwards.
inline void loadWithRequest(CTPlayer& player, RecordingCallback& callback, const std::string& url,
                            URLStreamProvider::Request request) {
    CocoaURLStreamProvider* provider = CocoaURLStreamProvider::create(&player, &callback);
    EXPECT_TRUE(request.url.set(url.c_str()));
    provider->setRequest(request);
    ASSERT_TRUE(provider->start());
    for (RealTimeWait wait; !callback.ended && wait.next();)
        player.messageQueue().processASyncMessages(1000);
    closeAndReap(provider, player.messageQueue(), callback);
}

}  // namespace net_provider_testing
