// The request checks: result codes by sandbox, scheme, port and request
// type; the navigable schemes; the debugger notices of a denial; domains
// and URL comparison.
#include <string>
#include <vector>

#include "diagnostics/PlayerDebugger.h"
#include "net/SecurityContext.h"
#include "net/SecurityContextTable.h"
#include "net/url/UrlResolution.h"
#include "tests/player/PlayerTestSupport.h"

namespace {

using UrlChecksTest = player_testing::PlayerTest;

// One context of each kind the checks tell apart.
struct CheckContexts {
    SecurityContext* remote;
    SecurityContext* localWithFile;
    SecurityContext* localWithNetwork;
    SecurityContext* localTrusted;
    SecurityContext* application;
};

SecurityContext* contextAt(CTPlayer& player, TXgc::GC& gc, const char* text,
                           SecurityContextTable::SandboxHint hint = SecurityContextTable::kDefaultHint,
                           int32_t version = 10) {
    UrlResolution url;
    EXPECT_TRUE(url.set(text)) << text;
    return player.securityContexts().getContext(&gc, url, version, true, hint, nullptr);
}

CheckContexts makeContexts(CTPlayer& player, TXgc::GC& gc) {
    // Local content of SWF 7 and earlier is trusted when the user said so.
    player.securityContexts().setLegacyAction(SecurityContextTable::kLegacyTrue);
    CheckContexts contexts{
        contextAt(player, gc, "http://www.example.invalid/movie.swf"),
        contextAt(player, gc, "file:///content/file.swf"),
        contextAt(player, gc, "file:///content/network.swf", SecurityContextTable::kNetworkHint),
        contextAt(player, gc, "file:///trusted/t.swf", SecurityContextTable::kDefaultHint, 7),
        player.securityContexts().getApplicationContext(&gc),
    };
    EXPECT_EQ(contexts.remote->getSandboxType(), SecurityContext::kRemote);
    EXPECT_EQ(contexts.localWithFile->getSandboxType(), SecurityContext::kLocalWithFile);
    EXPECT_EQ(contexts.localWithNetwork->getSandboxType(), SecurityContext::kLocalWithNetwork);
    EXPECT_EQ(contexts.localTrusted->getSandboxType(), SecurityContext::kLocalTrusted);
    EXPECT_EQ(contexts.application->getSandboxType(), SecurityContext::kApplication);
    return contexts;
}

TEST_F(UrlChecksTest, EachRuleAnswersItsCode) {
    ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC& gc) {
        const CheckContexts contexts = makeContexts(player, gc);
        SecurityContext* CheckContexts::* const remote = &CheckContexts::remote;
        SecurityContext* CheckContexts::* const withFile = &CheckContexts::localWithFile;
        SecurityContext* CheckContexts::* const withNetwork = &CheckContexts::localWithNetwork;
        SecurityContext* CheckContexts::* const trusted = &CheckContexts::localTrusted;
        SecurityContext* CheckContexts::* const application = &CheckContexts::application;
        const struct {
            const char* url;
            SecurityContext* CheckContexts::* context;
            int32_t type;
            int32_t expected;
        } cases[] = {
            {"http://www.example.invalid/data.txt", remote, 1, 1},
            {"javascript:alert(1)", remote, 2, 10},
            {"JavaScript:alert(1)", remote, 1, 10},
            {"jar:javascript:alert(1)", remote, 1, 10},
            {"vbscript:x", trusted, 1, 10},
            {"data:text/html,x", remote, 1, 10},
            {"fscommand:quit", remote, 1, 10},
            {"javascript:alert(1)", remote, 5, 1},
            {"http://www.example.invalid:25/", remote, 1, 9},
            {"http://www.example.invalid:21/", remote, 1, 9},
            {"ftp://www.example.invalid:21/", remote, 1, 1},
            {"ftp://www.example.invalid:20/", remote, 1, 1},
            {"http://www.example.invalid:6000/", remote, 1, 9},
            {"http://www.example.invalid:8080/", remote, 1, 1},
            {"http://www.example.invalid:25/", trusted, 1, 1},
            {"http://www.example.invalid:25/", application, 1, 1},
            {"relative/path.txt:25", remote, 1, 1},
            {"news:comp.lang", withFile, 5, 6},
            {"news:comp.lang", remote, 5, 1},
            {"view-source:http://x.invalid/", withFile, 5, 6},
            {"my.scheme:x", remote, 1, 7},
            {"my+scheme:x", trusted, 1, 7},
            {"my-scheme:x", remote, 1, 1},
            {"mhtml:file://x", remote, 1, 7},
            {"mhtml:file://x", trusted, 1, 7},
            {"mhtml:file://x", application, 1, 7},
            {"http://www.example.invalid/", withFile, 1, 6},
            {"file:///content/other.txt", withFile, 1, 1},
            {"file:///content/other.txt", remote, 1, 5},
            {"file:///content/other.txt", withNetwork, 1, 5},
            {"file:///content/other.txt", withNetwork, 2, 1},
            {"file:///content/other.txt", withNetwork, 3, 1},
            {"file:///content/other.txt", withNetwork, 5, 5},
            {"file:///content/other.txt", withNetwork, 4, 0},
            {"http://www.example.invalid/", withNetwork, 1, 1},
            {"file:///content/other.txt", trusted, 1, 1},
        };
        for (const auto& c : cases)
            EXPECT_EQ(player.checkUrlScheme(c.url, contexts.*c.context, c.type, false), c.expected)
                << c.url << " type " << c.type << " from " << (contexts.*c.context)->getUrl();
        EXPECT_EQ(player.checkUrlScheme(nullptr, contexts.remote, 1, false), 0);
        EXPECT_EQ(player.checkUrlScheme("http://x.invalid/", nullptr, 1, false), 0);
    }));
}

TEST_F(UrlChecksTest, NetworkingNoneAndUnprivilegedUploadsComeBeforeTheSchemeRules) {
    ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC& gc) {
        const CheckContexts contexts = makeContexts(player, gc);
        EXPECT_EQ(player.checkUrlScheme("http://x.invalid/", contexts.remote, 1, true), 11);
        EXPECT_EQ(player.checkUrlScheme("http://x.invalid/", contexts.application, 1, true), 1);
        player.setUserEventActive(true);
        EXPECT_EQ(player.checkUrlScheme("http://x.invalid/", contexts.remote, 1, true), 1);
        player.setUserEventActive(false);
        globals.admin.overrideUserInvokedActions = true;
        EXPECT_EQ(player.checkUrlScheme("http://x.invalid/", contexts.remote, 1, true), 1);
        globals.admin.overrideUserInvokedActions = false;
        player.setPrivilegedCallDepth(1);
        EXPECT_TRUE(player.isPrivilegedContext(nullptr));
        player.setPrivilegedCallDepth(0);

        player.setAllowNetworking(2);
        EXPECT_STREQ(player.getAllowNetworkingName(), "none");
        EXPECT_EQ(player.checkUrlScheme("javascript:x", contexts.remote, 1, false), 8);
        EXPECT_EQ(player.checkUrlScheme("mhtml:x", contexts.localTrusted, 1, false), 8);
        EXPECT_EQ(player.checkUrlScheme("http://x.invalid/", contexts.application, 1, false), 1);
    }));
}

TEST_F(UrlChecksTest, ADenialSendsTheSandboxNoticesToAConnectedDebugger) {
    ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC& gc) {
        const CheckContexts contexts = makeContexts(player, gc);
        PlayerDebugger debugger;
        player.setDebugger(&debugger);
        EXPECT_EQ(player.checkUrlScheme("javascript:x", contexts.remote, 1, false), 10);
        EXPECT_TRUE(debugger.notices().empty()) << "nothing reaches a debugger that is not connected";

        debugger.setConnected(true);
        const auto ids = [&] {
            std::vector<int32_t> list;
            for (const PlayerDebugger::ConsoleNotice& notice : debugger.notices())
                list.push_back(notice.id);
            return list;
        };
        EXPECT_EQ(player.checkUrlScheme("javascript:x", contexts.remote, 1, false), 10);
        EXPECT_EQ(ids(), (std::vector<int32_t>{2, 3, 95}));
        EXPECT_EQ(debugger.notices()[1].text,
                  "IDS_CONSOLE_NOT_PERMITTED javascript:x http://www.example.invalid/movie.swf");

        const size_t violations = player.securityContexts().localViolations().size();
        EXPECT_EQ(player.checkUrlScheme("http://www.example.invalid/a", contexts.localWithFile, 1, false), 6);
        EXPECT_EQ(ids(), (std::vector<int32_t>{2, 3, 95, 2, 3, 50}));
        ASSERT_EQ(player.securityContexts().localViolations().size(), violations + 1);
        const SecurityContextTable::LocalViolation& violation = player.securityContexts().localViolations().back();
        EXPECT_EQ(violation.fromUrl, "file:///content/file.swf");
        EXPECT_EQ(violation.toUrl, "www.example.invalid");

        EXPECT_EQ(player.checkUrlScheme("file:///x", contexts.remote, 1, false), 5);
        EXPECT_EQ(ids().back(), 51);
        EXPECT_EQ(player.checkUrlScheme("http://x.invalid:25/", contexts.remote, 1, false), 9);
        EXPECT_EQ(ids(), (std::vector<int32_t>{2, 3, 95, 2, 3, 50, 2, 3, 51, 2, 3}));
        player.setDebugger(nullptr);
    }));
}

TEST_F(UrlChecksTest, NavigableSchemesFollowTheSandboxAndTheUserAction) {
    ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC& gc) {
        const CheckContexts contexts = makeContexts(player, gc);
        const struct {
            SecurityContext* context;
            const char* url;
            bool plain;
            bool userInitiated;
        } cases[] = {
            {contexts.remote, "http://x.invalid/", false, true},
            {contexts.remote, "MAILTO:a@x.invalid", false, true},
            {contexts.remote, "file:///x", false, false},
            {contexts.localWithFile, "file:///x", false, true},
            {contexts.localWithFile, "http://x.invalid/", false, false},
            {contexts.localWithNetwork, "file:x", false, true},
            {contexts.localTrusted, "file:x", false, false},
            {contexts.localTrusted, "https://x.invalid/", false, true},
            {contexts.application, "anything:at-all", true, true},
        };
        for (const auto& c : cases) {
            EXPECT_EQ(player.isNavigableScheme(c.url, c.context, false), c.plain) << c.url;
            EXPECT_EQ(player.isNavigableScheme(c.url, c.context, true), c.userInitiated) << c.url;
        }
        player.setUserEventActive(true);
        EXPECT_TRUE(player.isNavigableScheme("http://x.invalid/", contexts.remote, false));
    }));
}

TEST(UrlDomainsTest, DomainsDropTheFirstLabelOfLongHostsWhenNotExact) {
    const struct {
        const char* url;
        const char* exact;
        const char* nonExact;
    } cases[] = {
        {"http://a.b.c/x", "a.b.c", "b.c"},
        {"http://a.b.c./x", "a.b.c.", "b.c."},
        {"https://a.b.c.d:8080/", "a.b.c.d", "b.c.d"},
        {"http://b.c/", "b.c", "b.c"},
        {"http://a%2e.b.c/", "a%2e.b.c", "a%2e.b.c"},
        {"http://192.168.000.001/", "192.168.0.1", "192.168.0.1"},
        {"xmlsocket://a.b.c:1234", "a.b.c", "b.c"},
        {"file:///local/file.swf", "file:///local/file.swf", "file:///local/file.swf"},
    };
    for (const auto& c : cases) {
        EXPECT_STREQ(CorePlayer::getDomainForUrl(c.url, true).c_str(), c.exact) << c.url;
        EXPECT_STREQ(CorePlayer::getDomainForUrl(c.url, false).c_str(), c.nonExact) << c.url;
    }
    EXPECT_TRUE(CorePlayer::isSameDomain("http://A.b.c/x", "https://a.B.c/y", true));
    EXPECT_TRUE(CorePlayer::isSameDomain("http://x.b.c/", "http://y.b.c/", false));
    EXPECT_FALSE(CorePlayer::isSameDomain("http://x.b.c/", "http://y.b.c/", true));
    UrlResolution parsed;
    ASSERT_TRUE(parsed.set("http://www.b.c/movie.swf"));
    EXPECT_TRUE(CorePlayer::isSameDomainForNetworkUrl("http://www.b.c/data", parsed, true));
    EXPECT_FALSE(CorePlayer::isSameDomainForNetworkUrl("file:///www.b.c/data", parsed, true));
}

TEST(UrlDomainsTest, UrlsDifferUnlessOnlyEscapesADefaultPortOrATrailingSlashTellThemApart) {
    const struct {
        const char* a;
        const char* b;
        bool differ;
    } cases[] = {
        {"http://h/", "http://h:80", false},
        {"http://h/a/", "http://H/a", false},
        {"https://h:443/a", "https://h/a", false},
        {"http://h/%61", "http://h/a", false},
        {"http://h/a", "https://h/a", true},
        {"http://h:8080/a", "http://h/a", true},
        {"http://h/a%00", "http://h/a", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CorePlayer::urlsDiffer(c.a, c.b), c.differ) << c.a << " " << c.b;
}

}  // namespace
