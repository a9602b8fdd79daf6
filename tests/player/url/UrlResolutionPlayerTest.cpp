// The player's bases of relative URLs: the requester's top URL, the root
// URL, and the embedder's override.
#include "net/SecurityContext.h"
#include "net/SecurityContextTable.h"
#include "net/url/UrlResolution.h"
#include "tests/player/PlayerTestSupport.h"

namespace {

using PlayerUrlResolutionTest = player_testing::PlayerTest;

UrlResolution parsedUrl(const char* text) {
    UrlResolution url;
    EXPECT_TRUE(url.set(text)) << text;
    return url;
}

TEST_F(PlayerUrlResolutionTest, RelativeUrlsResolveAgainstTheRequesterOrTheRoot) {
    ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC& gc) {
        player.setRootUrl(parsedUrl("http://root.invalid/app/root.swf"));
        SecurityContext* loaded = player.securityContexts().getContext(
            &gc, parsedUrl("http://other.invalid/sub/movie.swf"), 10, true, SecurityContextTable::kDefaultHint,
            nullptr);
        const auto resolved = [&](SecurityContext* context) {
            return std::string(player.resolveURL("data.txt", context).url.c_str());
        };
        EXPECT_EQ(resolved(loaded), "http://other.invalid/sub/data.txt");
        EXPECT_EQ(resolved(nullptr), "http://root.invalid/app/data.txt");
        player.setResolveAgainstRoot(true);
        EXPECT_EQ(resolved(loaded), "http://root.invalid/app/data.txt");

        player.setBaseUrlOverride(".");
        EXPECT_EQ(resolved(loaded), "http://root.invalid/app/data.txt") << "\".\" is the root URL";
        player.setBaseUrlOverride("http://base.invalid/x/");
        EXPECT_EQ(resolved(loaded), "http://base.invalid/x/data.txt");
        EXPECT_EQ(std::string(player.resolveURLWithOverride("data.txt", loaded).url.c_str()),
                  "http://base.invalid/x/data.txt");
        EXPECT_STREQ(player.resolveURL("https://abs.invalid/a", loaded).url.c_str(), "https://abs.invalid/a");

        player.setBaseUrlOverride(nullptr);
        EXPECT_STREQ(player.resolveURLWithOverride("data.txt", loaded).url.c_str(), "data.txt")
            << "without an override the text stands alone";
        player.setRootUrl(UrlResolution());
        EXPECT_STREQ(player.resolveURL("data.txt", nullptr).url.c_str(), "")
            << "no base with a scheme: nothing to resolve against";
    }));
}

}  // namespace
