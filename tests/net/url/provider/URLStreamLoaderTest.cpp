// The URL stream loader: the checks of the URL a response comes from, by
// requester, and the root content fed by a local load.
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "content/ScriptPlayer.h"
#include "net/SecurityContext.h"
#include "net/SecurityContextTable.h"
#include "net/url/provider/CocoaURLStreamProvider.h"
#include "net/url/provider/URLStreamLoader.h"
#include "net/url/UrlStreamSecurity.h"
#include "player/CorePlayer.h"
#include "tests/net/url/provider/ProviderTestSupport.h"
#include "tests/player/PlayerTestSupport.h"

namespace net_provider_testing {
namespace {

using LoaderUrlCheckTest = player_testing::PlayerTest;

// The requester of a case: none, the application, or content of a URL.
struct RequesterCase {
    const char* contentUrl;  // null: the application's context; "": no requester
    UrlStreamSecurity::AccessKind kind;
    bool enforceLocal;
    const char* responseUrl;
    bool allowed;
};

URLStreamLoader* rootLoader(CorePlayer& player, const char* requestUrl,
                            std::unique_ptr<UrlStreamSecurity> requester) {
    auto* loader = new URLStreamLoader(&player);
    URLStreamProvider::Request request;
    EXPECT_TRUE(request.url.set(requestUrl)) << requestUrl;
    request.flags = URLStreamLoader::kTargetRootContent;
    loader->setRequest(request, std::move(requester));
    return loader;
}

TEST_F(LoaderUrlCheckTest, TheResponseUrlPassesTheRequestersRules) {
    using Kind = UrlStreamSecurity::AccessKind;
    const RequesterCase cases[] = {
        {nullptr, Kind::kRequesterContent, true, "file:///data/a.swf", true},
        {nullptr, Kind::kRequesterContent, true, "javascript:alert(1)", false},
        {nullptr, Kind::kRequesterContent, true, "jar:data:text/html,x", false},
        {"", Kind::kRequesterContent, true, "file:///data/sub/%2e%2e/a.swf", false},
        {"", Kind::kRequesterContent, true, "file:///data/sub/../a.swf", false},
        {"http://www.example.com/a.swf", Kind::kLocalRules, true, "file:///data/a.swf", false},
        {"http://www.example.com/a.swf", Kind::kLocalRules, false, "file:///data/a.swf", true},
        {"file:///data/b.swf", Kind::kLocalRules, true, "file:///data/a.swf", true},
        {"http://www.example.com/a.swf", Kind::kLocalRules, true, "https://settings.zarvo.invalid/p", false},
        {nullptr, Kind::kLocalRules, true, "https://settings.zarvo.invalid/p", true},
        {"http://www.example.com/a.swf", Kind::kLocalRules, true, "https://other.example/p", true},
    };
    for (const RequesterCase& c : cases) {
        ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC& gc) {
            SecurityContextTable& table = player.securityContexts();
            table.localSecurity().set(c.enforceLocal);
            std::unique_ptr<UrlStreamSecurity> requester;
            SecurityContext* context = nullptr;
            if (c.contentUrl == nullptr) {
                context = table.getApplicationContext(&gc);
            } else if (*c.contentUrl != '\0') {
                UrlResolution url;
                ASSERT_TRUE(url.set(c.contentUrl));
                context = table.getContext(&gc, url, 10, true, SecurityContextTable::kNetworkHint, nullptr);
            }
            if (c.contentUrl == nullptr || *c.contentUrl != '\0')
                requester = std::make_unique<UrlStreamSecurity>(&gc, context, c.kind);
            URLStreamLoader* loader = rootLoader(player, c.responseUrl, std::move(requester));
            EXPECT_EQ(loader->checkResponseUrl(c.responseUrl), c.allowed) << c.responseUrl;
            EXPECT_EQ(loader->provider()->isClosed(), !c.allowed) << "a refusal ends the load";
            loader->closeEndpoint();
        }));
    }
}

TEST_F(LoaderUrlCheckTest, TheRootTakesTheCheckedUrlAndTheRequestersContext) {
    ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC& gc) {
        SecurityContext* application = player.securityContexts().getApplicationContext(&gc);
        struct Case {
            const char* requested;
            const char* response;
            const char* checked;
        };
        const Case cases[] = {
            {"file:///data/a.swf?v=2", "file:///data/b.swf?v=1", "file:///data/b.swf?v=2"},
            {"file:///data/a.swf", "file:///data/b.swf?v=1", "file:///data/b.swf?v=1"},
            {"file:///data/a.swf", "mhtml:file:///data/c.mht!x.swf", "mhtml:file:///data/c.mht"},
        };
        for (const Case& c : cases) {
            URLStreamLoader* loader = rootLoader(
                player, c.requested,
                std::make_unique<UrlStreamSecurity>(&gc, application, UrlStreamSecurity::kRequesterContent));
            EXPECT_TRUE(loader->checkResponseUrl(c.response)) << c.response;
            EXPECT_STREQ(player.rootPlayer()->url(), c.checked);
            EXPECT_EQ(player.rootPlayer()->securityContext(), application);
            loader->closeEndpoint();
        }
    }));
}

using LoaderLocalLoadTest = LocalFilesTest;

// An uncompressed SWF 10 header that declares `length` bytes, then
// `length` - 8 bytes of zeros.
void writeSwf(const std::filesystem::path& path, uint32_t length) {
    FILE* file = fopen(path.c_str(), "wb");
    const uint8_t header[8] = {'F',
                               'W',
                               'S',
                               10,
                               uint8_t(length),
                               uint8_t(length >> 8),
                               uint8_t(length >> 16),
                               uint8_t(length >> 24)};
    fwrite(header, 1, 8, file);
    for (uint32_t i = 8; i < length; i++)
        fputc(0, file);
    fclose(file);
}

// A file of one chunk reaches the root during start; a larger one only as
// the reader thread's messages are served; a refused URL never.
TEST_F(LoaderLocalLoadTest, TheRootContentIsFedChunkByChunkUnlessItsUrlIsRefused) {
    writeSwf(folder / "one.swf", 65536);
    writeSwf(folder / "large.swf", 65537 * 2);
    struct Case {
        std::string url;
        int32_t loadedDuringStart;
        int32_t loadedAtTheEnd;
    };
    const Case cases[] = {
        {"file://" + (folder / "one.swf").string(), 65536, 65536},
        {"file://" + (folder / "large.swf").string(), 0, 65537 * 2},
        {"file://" + (folder / "sub").string() + "/%2e%2e/large.swf", 0, 0},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC& gc) {
            SecurityContext* application = player.securityContexts().getApplicationContext(&gc);
            URLStreamLoader* loader = rootLoader(
                player, c.url.c_str(),
                std::make_unique<UrlStreamSecurity>(&gc, application, UrlStreamSecurity::kRequesterContent));
            loader->start();
            ScriptPlayer* root = player.rootPlayer();
            EXPECT_EQ(root->loadedLength(), c.loadedDuringStart) << c.url;
            for (int round = 0; !loader->provider()->isClosed() && round < 100000; round++) {
                player.messageQueue().processASyncMessages(1000);
                std::this_thread::yield();
            }
            EXPECT_TRUE(loader->provider()->isClosed()) << c.url;
            EXPECT_EQ(root->loadedLength(), c.loadedAtTheEnd) << c.url;
            EXPECT_EQ(root->declaredLength(), c.loadedAtTheEnd > 0 ? c.loadedAtTheEnd : -1) << c.url;
        }));
    }
}

}  // namespace
}  // namespace net_provider_testing
