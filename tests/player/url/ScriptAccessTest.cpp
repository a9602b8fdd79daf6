// Script access to the host page, stream tests that need no policy file,
// the legacy domain match, and the access between legacy objects.
#include <string>

#include "content/ScriptPlayer.h"
#include "legacy/ScriptObject.h"
#include "net/SandboxDomain.h"
#include "net/SecurityContext.h"
#include "net/SecurityContextTable.h"
#include "net/UrlAccessCheck.h"
#include "net/url/UrlResolution.h"
#include "tests/player/PlayerTestSupport.h"

namespace {

using ScriptAccessTest = player_testing::PlayerTest;

SecurityContext* accessContext(CTPlayer& player, TXgc::GC& gc, const char* text,
                               SecurityContextTable::SandboxHint hint = SecurityContextTable::kDefaultHint) {
    UrlResolution url;
    EXPECT_TRUE(url.set(text)) << text;
    return player.securityContexts().getContext(&gc, url, 10, true, hint, nullptr);
}

void keepVerdict(UrlAccessCheck& check, int32_t verdict) {
    *static_cast<int32_t*>(check.owner()) = verdict;
}

// The verdict reached at once, or -1 while the test waits.
int32_t streamVerdict(CTPlayer& player, SecurityContext* requester, const char* target, int32_t domainMode = 1) {
    int32_t verdict = -1;
    auto* check = new UrlAccessCheck(&player, requester, target, keepVerdict, &verdict);
    check->domainMode = domainMode;
    player.checkUrlStreamSecurity(check);
    return verdict;
}

TEST_F(ScriptAccessTest, WithoutAHostPageOnlyLocalWithFileScriptingIsRefusedAndRecorded) {
    ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC& gc) {
        SecurityContext* withFile = accessContext(player, gc, "file:///content/a.swf");
        SecurityContext* withNetwork =
            accessContext(player, gc, "file:///content/b.swf", SecurityContextTable::kNetworkHint);
        SecurityContext* remote = accessContext(player, gc, "http://www.example.invalid/r.swf");
        const size_t recorded = player.securityContexts().localViolations().size();
        EXPECT_TRUE(player.checkScriptAccess(withFile, true)) << "navigation";
        EXPECT_FALSE(player.checkScriptAccess(withFile, false));
        ASSERT_EQ(player.securityContexts().localViolations().size(), recorded + 1);
        EXPECT_EQ(player.securityContexts().localViolations().back().toUrl, "<unknown>");
        EXPECT_TRUE(player.checkScriptAccess(withNetwork, false));
        EXPECT_TRUE(player.checkScriptAccess(remote, false));
        EXPECT_FALSE(player.checkScriptAccess(nullptr, false));

        player.setAllowScriptAccess(1);
        EXPECT_STREQ(player.getAllowScriptAccessName(), "always");
        player.setAllowNetworking(1);
        EXPECT_FALSE(player.checkScriptAccess(remote, false)) << "\"internal\" denies even for \"always\"";
        EXPECT_TRUE(player.checkScriptAccess(player.securityContexts().getApplicationContext(&gc), false));
        player.setAllowNetworking(0);
        player.setAllowScriptAccess(2);
        EXPECT_FALSE(player.checkScriptAccess(remote, true)) << "\"never\"";
        player.setAllowScriptAccess(0);
        EXPECT_STREQ(player.getAllowScriptAccessName(), "");
    }));
}

TEST_F(ScriptAccessTest, StreamTestsThatNeedNoPolicyFileAreDecidedAtOnce) {
    ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC& gc) {
        SecurityContext* withNetwork =
            accessContext(player, gc, "file:///content/b.swf", SecurityContextTable::kNetworkHint);
        SecurityContext* remote = accessContext(player, gc, "http://www.example.invalid/r.swf");
        EXPECT_EQ(streamVerdict(player, withNetwork, "file:///content/data.txt"), 1);
        EXPECT_EQ(streamVerdict(player, withNetwork, "data.txt"), 1) << "relative to its own folder";
        EXPECT_EQ(streamVerdict(player, remote, "http://www.example.invalid/data.txt"), 1);
        EXPECT_EQ(streamVerdict(player, remote, "data.txt"), 1) << "relative to its own host";
        EXPECT_EQ(streamVerdict(player, remote, "file:///content/data.txt"), 0);
        for (const char* socket : {"xmlsocket://www.example.invalid:0", "xmlsocket://www.example.invalid:65536"})
            EXPECT_EQ(streamVerdict(player, remote, socket), 0) << socket;
        player.setRootUrl(UrlResolution());
        player.setResolveAgainstRoot(true);
        EXPECT_EQ(streamVerdict(player, remote, "data.txt"), 0) << "nothing with a scheme to resolve against";
    }));
}

TEST_F(ScriptAccessTest, ANonExactMatchPassesByTheAdministratorsOrTheUsersChoice) {
    ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC& gc) {
        SecurityContext* requester = accessContext(player, gc, "http://www.b.invalid/movie.swf");
        // The target's host publishes no policy files: no fetch is made and
        // the policy decision is reached at once.
        for (const char* host : {"http://data.b.invalid/", "http://data.other.invalid/"})
            player.securityContexts().getPolicyDomain(&gc, host)->httpMetaPolicy().value = 5;
        const char* sameDomain = "http://data.b.invalid/x.txt";
        EXPECT_EQ(streamVerdict(player, requester, sameDomain, 1), 0) << "exact tests never match loosely";
        globals.admin.legacyDomainMatching = 3;
        EXPECT_EQ(streamVerdict(player, requester, sameDomain, 2), 1);
        EXPECT_EQ(streamVerdict(player, requester, "http://data.other.invalid/x.txt", 2), 0);
        globals.admin.legacyDomainMatching = 2;
        EXPECT_EQ(streamVerdict(player, requester, sameDomain, 2), 0);

        globals.admin.legacyDomainMatching = 0;
        SandboxDomain* domain = requester->getSandboxDomain();
        EXPECT_EQ(streamVerdict(player, requester, sameDomain, 2), -1) << "waits for the user's choice";
        EXPECT_EQ(domain->legacyMatchChoice(), SandboxDomain::kMatchPending);
        ASSERT_NE(domain->firstWaitingTest(), nullptr);
        domain->setLegacyMatchChoice(SandboxDomain::kMatchAllowed);
        EXPECT_EQ(streamVerdict(player, requester, sameDomain, 2), 1);
        domain->setLegacyMatchChoice(SandboxDomain::kMatchDenied);
        EXPECT_EQ(streamVerdict(player, requester, sameDomain, 2), 0);
    }));
}

TEST_F(ScriptAccessTest, ObjectsOfAnotherContextAreReachedByTheContextRules) {
    ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC& gc) {
        SecurityContext* a = accessContext(player, gc, "http://a.example.invalid/a.swf");
        SecurityContext* b = accessContext(player, gc, "http://b.example.invalid/b.swf");
        ScriptObject* object = player.newScriptObject(4);
        object->setSecurityContext(b);
        SecurityContext* previous = player.currentSecurityContext();
        player.setCurrentSecurityContext(a);
        EXPECT_EQ(player.canAccess(object, 1), 0);
        EXPECT_EQ(player.canAccess(object, 2), 1) << "mode 2 always passes";
        EXPECT_EQ(player.canAccess(nullptr, 1), 1);
        b->addAllowAll(false);
        EXPECT_EQ(player.canAccess(object, 1), 1) << "b allows every domain";
        player.setCurrentSecurityContext(b);
        EXPECT_EQ(player.canAccess(object, 1), 1);
        player.setCurrentSecurityContext(previous);
    }));
}

TEST_F(ScriptAccessTest, TheRootComesFromTheMakersDomainOnlyUnderItsSuffix) {
    ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC& gc) {
        ScriptObject* root = player.rootPlayer()->legacyObject();
        ASSERT_NE(root, nullptr);
        SecurityContext* previous = root->ownSecurityContext();
        const struct {
            const char* url;
            bool maker;
        } cases[] = {
            {"http://games.q.invalid/root.swf", true},
            {"http://q.invalid/root.swf", false},
            {"http://games.other.invalid/root.swf", false},
            {"file:///games.q.invalid/root.swf", false},
        };
        for (const auto& c : cases) {
            root->setSecurityContext(accessContext(player, gc, c.url));
            EXPECT_EQ(player.isRootFromMakerDomain(), c.maker) << c.url;
        }
        root->setSecurityContext(previous);
        EXPECT_FALSE(player.allowsThirdPartyStorage(nullptr)) << "the platform keeps no other domain's data";
        EXPECT_FALSE(player.isDeviceFontEnumerationDisabled(previous));
        globals.admin.disableDeviceFontEnumeration = true;
        EXPECT_TRUE(player.isDeviceFontEnumerationDisabled(accessContext(player, gc, "http://x.invalid/a.swf")));
        EXPECT_FALSE(player.isDeviceFontEnumerationDisabled(player.securityContexts().getApplicationContext(&gc)));
    }));
}

// Shared objects on the device: the application, file URLs and the root's
// domain always; another domain only where the platform keeps its data
// (this one does not), unless the global context is trusted.
TEST_F(ScriptAccessTest, LocalStorageIsAllowedToTheRootsDomainNotToOthers) {
    ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC& gc) {
        ScriptObject* root = player.rootPlayer()->legacyObject();
        ASSERT_NE(root, nullptr);
        SecurityContext* previous = root->ownSecurityContext();
        root->setSecurityContext(accessContext(player, gc, "http://games.q.invalid/root.swf"));
        const struct {
            SecurityContext* context;
            bool allowed;
        } cases[] = {
            {player.securityContexts().getApplicationContext(&gc), true},
            {accessContext(player, gc, "file:///content/a.swf"), true},
            {accessContext(player, gc, "http://games.q.invalid/other.swf"), true},
            {accessContext(player, gc, "http://ads.other.invalid/banner.swf"), false},
            {nullptr, false},
        };
        for (const auto& c : cases)
            EXPECT_EQ(player.isLocalStorageAllowed(c.context), c.allowed) << (c.context ? c.context->getUrl() : "none");
        SecurityContext* global = player.globalSecurityContext();
        player.setGlobalSecurityContext(player.securityContexts().getApplicationContext(&gc));
        EXPECT_TRUE(player.isLocalStorageAllowed(accessContext(player, gc, "http://ads.other.invalid/banner.swf")));
        player.setGlobalSecurityContext(global);
        root->setSecurityContext(previous);
    }));
}

}  // namespace
