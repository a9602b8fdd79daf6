// Which context may script which: sandbox pairs, allow lists, secure and
// insecure entries, overrides and the domain policies.
#include "net/DomainPolicy.h"
#include "net/SandboxDomain.h"
#include "net/SecurityContext.h"
#include "net/SecurityContextTable.h"
#include "net/url/UrlResolution.h"
#include "tests/net/sandbox/SandboxTestSupport.h"
#include "tests/player/PlayerTestSupport.h"

namespace net_sandbox_testing {
namespace {

using AccessRulesTest = player_testing::PlayerTest;

SecurityContext* ruleContext(CTPlayer& player, TXgc::GC& gc, const char* url, int32_t version,
                             SecurityContextTable::SandboxHint hint = SecurityContextTable::kDefaultHint) {
    return player.securityContexts().getContext(&gc, sandboxUrl(url), version, false, hint, nullptr);
}

TEST_F(AccessRulesTest, ItselfIsAlwaysAccessibleAndOverridesDecideTheRest) {
    ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC& gc) {
        SecurityContext* a = ruleContext(player, gc, "http://a.example.com/a.swf", 10);
        SecurityContext* b = ruleContext(player, gc, "http://b.example.org/b.swf", 10);
        a->setAccessOverride(2);
        EXPECT_TRUE(a->canAccess(a, 1));
        EXPECT_FALSE(b->canAccess(a, 1));
        a->setAccessOverride(1);
        EXPECT_TRUE(b->canAccess(a, 1));
        EXPECT_FALSE(a->canAccess(nullptr, 1));
    }));
}

TEST_F(AccessRulesTest, LocalSandboxesNeverScriptEachOther) {
    ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC& gc) {
        SecurityContext* withFile = ruleContext(player, gc, "file:///one.swf", 9);
        SecurityContext* withNetwork =
            ruleContext(player, gc, "file:///two.swf", 9, SecurityContextTable::kNetworkHint);
        withFile->addAllowAll(false);
        withNetwork->addAllowAll(false);
        EXPECT_FALSE(withFile->canAccess(withNetwork, 1));
        EXPECT_FALSE(withNetwork->canAccess(withFile, 1));

        SecurityContext* remote = ruleContext(player, gc, "http://www.example.com/r.swf", 9);
        EXPECT_FALSE(remote->canAccess(withFile, 1)) << "a wildcard of a localWithFile SWF grants no remote";
        EXPECT_FALSE(withFile->canAccess(remote, 1));
    }));
}

TEST_F(AccessRulesTest, ApplicationContentScriptsEverythingAndNothingScriptsIt) {
    ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC& gc) {
        SecurityContext* game = ruleContext(player, gc, "app:/Game.swf", 23);
        SecurityContext* remote = ruleContext(player, gc, "http://www.example.com/r.swf", 10);
        EXPECT_TRUE(game->canAccess(remote, 1));
        remote->addAllowAll(false);
        EXPECT_FALSE(remote->canAccess(game, 1));
        game->addAllowAll(false);
        EXPECT_FALSE(remote->canAccess(game, 1)) << "the application policy refuses other sandboxes";
        EXPECT_EQ(game->getSandboxDomain()->policy()->loadedLoadError(remote, game), kLocalSandboxLoadError);
        EXPECT_EQ(
            game->getSandboxDomain()->policy()->urlInDomain(game->getSandboxDomain(), "APP:/x.swf", true), 1);
        EXPECT_EQ(
            game->getSandboxDomain()->policy()->urlInDomain(game->getSandboxDomain(), "http://x/", true), 0);
    }));
}

TEST_F(AccessRulesTest, InsecureEntriesOfOldContentLetHttpReachHttps) {
    ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC& gc) {
        SecurityContext* secure = ruleContext(player, gc, "https://secure.example.com/s.swf", 9);
        SecurityContext* plain = ruleContext(player, gc, "http://plain.example.net/p.swf", 9);
        secure->addAllowedDomain(sandboxUrl("http://plain.example.net"), false);
        EXPECT_FALSE(plain->canAccess(secure, 1)) << "a secure entry does not admit http";
        secure->addAllowedDomain(sandboxUrl("http://plain.example.net"), true);
        EXPECT_TRUE(plain->canAccess(secure, 1));
        EXPECT_FALSE(secure->canAccess(plain, 1)) << "plain granted nothing";
    }));
}

TEST_F(AccessRulesTest, ExactSettingsStopChangingOnceLocked) {
    ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC& gc) {
        for (int32_t version : {6, 9}) {
            SecurityContext* context = ruleContext(
                player, gc, version == 6 ? "http://www.example.com/6.swf" : "http://x.example/9.swf",
                version);
            context->setExactSettings(false);
            EXPECT_FALSE(context->getExactSettings());
            context->lockExactSettings();
            context->setExactSettings(true);
            EXPECT_FALSE(context->getExactSettings()) << version;
            EXPECT_TRUE(context->isExactSettingsLocked());
        }
    }));
}

}  // namespace
}  // namespace net_sandbox_testing
