// Local URLs: small files during start, large ones from the reader thread,
// empty files, missing files and refused response URLs.
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

#include "net/url/provider/CocoaURLStreamProvider.h"
#include "net/url/UrlResolution.h"
#include "player/CorePlayer.h"
#include "tests/net/url/provider/ProviderTestSupport.h"
#include "tests/player/PlayerTestSupport.h"

namespace net_provider_testing {
namespace {

class LocalStreamTest : public LocalFilesTest {
protected:
    std::string writeFile(const char* name, size_t size) {
        const std::filesystem::path path = folder / name;
        FILE* file = fopen(path.c_str(), "wb");
        for (size_t i = 0; i < size; i++)
            fputc(static_cast<int>(i * 7 & 0xFF), file);
        fclose(file);
        return "file://" + path.string();
    }

    // Starts a load of the URL and serves the player's messages until it
    // ends; answers start's result.
    bool load(CTPlayer& player, RecordingCallback& callback, const std::string& text) {
        CocoaURLStreamProvider* provider = CocoaURLStreamProvider::create(&player, &callback);
        URLStreamProvider::Request request;
        EXPECT_TRUE(request.url.set(text.c_str()));
        provider->setRequest(request);
        const bool started = provider->start();
        for (int round = 0; started && !callback.ended && round < 100000; round++) {
            player.messageQueue().processASyncMessages(1000);
            if (!callback.ended)
                std::this_thread::yield();
        }
        closeAndReap(provider, player.messageQueue(), callback);
        return started;
    }
};

TEST_F(LocalStreamTest, FilesUpToOneChunkArriveDuringStart) {
    ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC&) {
        RecordingCallback callback;
        ASSERT_TRUE(load(player, callback, writeFile("small.swf", 65536)));
        EXPECT_EQ(callback.events,
                  (std::vector<std::string>{"open 65536", "data 65536", "data 0", "complete"}));
        EXPECT_EQ(callback.responseUrls.size(), 1u);
    }));
}

TEST_F(LocalStreamTest, LargerFilesStreamFromTheReaderThread) {
    ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC&) {
        RecordingCallback callback;
        ASSERT_TRUE(load(player, callback, writeFile("large.swf", 65537)));
        EXPECT_EQ(callback.events,
                  (std::vector<std::string>{"open 65537", "data 65536", "data 1", "complete"}));
        ASSERT_EQ(callback.data.size(), 65537u);
        EXPECT_EQ(callback.data[65536], static_cast<uint8_t>(65536 * 7 & 0xFF));
    }));
}

TEST_F(LocalStreamTest, ManyChunksPassTheFlowControl) {
    ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC&) {
        RecordingCallback callback;
        ASSERT_TRUE(load(player, callback, writeFile("many.swf", 65536 * 12 + 5)));
        EXPECT_EQ(callback.events.back(), "complete");
        EXPECT_EQ(callback.data.size(), 65536u * 12 + 5);
    }));
}

TEST_F(LocalStreamTest, AnEmptyFileOpensNothingAndCompletes) {
    ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC&) {
        RecordingCallback callback;
        ASSERT_TRUE(load(player, callback, writeFile("empty.swf", 0)));
        EXPECT_EQ(callback.events, (std::vector<std::string>{"data 0", "complete"}));
    }));
}

TEST_F(LocalStreamTest, MissingFilesAndRefusedStartsFail) {
    ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC&) {
        RecordingCallback missing;
        EXPECT_FALSE(load(player, missing, "file://" + (folder / "none.swf").string()));
        EXPECT_EQ(missing.events, std::vector<std::string>{"error"});

        RecordingCallback refused;
        refused.allowStart = false;
        EXPECT_FALSE(load(player, refused, writeFile("refused.swf", 10)));
        EXPECT_EQ(refused.events, std::vector<std::string>{"error"});
    }));
}

TEST_F(LocalStreamTest, AResponseUrlWithAnEscapedParentStepIsRefusedBeforeData) {
    ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC&) {
        RecordingCallback callback;
        callback.refuseUrl = [](const char* url) { return hasPathTraversal(url, true); };
        writeFile("secret.swf", 10);
        EXPECT_FALSE(load(player, callback, "file://" + folder.string() + "/sub/%2e%2e/secret.swf"));
        EXPECT_TRUE(callback.events.empty()) << "no open, no data";
    }));
}

}  // namespace
}  // namespace net_provider_testing
