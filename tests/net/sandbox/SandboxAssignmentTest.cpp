// The sandbox a content gets from its URL, version and FileAttributes hint,
// and the contexts and domains the table finds again.
#include <cstring>

#include "net/DomainPolicy.h"
#include "net/SandboxDomain.h"
#include "net/SecurityContext.h"
#include "net/SecurityContextTable.h"
#include "net/url/UrlResolution.h"
#include "tests/net/sandbox/SandboxTestSupport.h"
#include "tests/player/PlayerTestSupport.h"

namespace net_sandbox_testing {
namespace {

using SandboxAssignmentTest = player_testing::PlayerTest;

struct AssignmentCase {
    const char* url;
    int32_t version;
    SecurityContextTable::SandboxHint hint;
    bool enforced;
    const char* sandbox;
};

TEST_F(SandboxAssignmentTest, ContentGetsTheSandboxOfItsUrl) {
    const AssignmentCase cases[] = {
        {"app:/Game.swf", 23, SecurityContextTable::kDefaultHint, true, "application"},
        {"file:///data/Game.swf", 8, SecurityContextTable::kNetworkHint, true, "localWithNetwork"},
        {"file:///data/Game.swf", 8, SecurityContextTable::kDefaultHint, true, "localWithFile"},
        {"file:///data/Game.swf", 8, SecurityContextTable::kDefaultHint, false, "localTrusted"},
        {"file:///data/Old.swf", 7, SecurityContextTable::kDefaultHint, true, "localWithFile"},
        {"app-storage:/saved.swf", 10, SecurityContextTable::kDefaultHint, true, "localWithFile"},
        {"app-storage:/saved.swf", 10, SecurityContextTable::kDefaultHint, false, "localTrusted"},
        {"https://example.com/a.swf", 10, SecurityContextTable::kNetworkHint, true, "remote"},
    };
    for (const AssignmentCase& test : cases) {
        ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC& gc) {
            SecurityContextTable& table = player.securityContexts();
            table.localSecurity().set(test.enforced);
            SecurityContext* context =
                table.getContext(&gc, sandboxUrl(test.url), test.version, true, test.hint, nullptr);
            ASSERT_NE(context, nullptr) << test.url;
            EXPECT_STREQ(context->getSandboxTypeName(), test.sandbox) << test.url << " v" << test.version;
            EXPECT_EQ(table.getContext(&gc, sandboxUrl(test.url), test.version, true, test.hint, nullptr),
                      context)
                << "found again";
        }));
    }
}

TEST_F(SandboxAssignmentTest, TrustedFoldersTrustEverythingUnderThem) {
    const struct {
        const char* url;
        bool trusted;
    } cases[] = {
        {"file:///data/games/Game.swf", true},
        {"file:///data/games/levels/deep/Level.swf", true},
        {"file:///data/gamesplus/Game.swf", false},
        {"file:///data/one.swf", true},
        {"file:///data/one.swf.bak", false},
        {"file:///saved/a.swf", true},
        {"file:///data/Other.swf", false},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC& gc) {
            SecurityContextTable& table = player.securityContexts();
            table.addTrustedLocalPath("/data/games/");
            table.addTrustedLocalPath("/data/one.swf");
            table.addTrustedLocalPath("saved:");
            SecurityContext* context =
                table.getContext(&gc, sandboxUrl(c.url), 10, true, SecurityContextTable::kDefaultHint, nullptr);
            ASSERT_NE(context, nullptr) << c.url;
            EXPECT_STREQ(context->getSandboxTypeName(), c.trusted ? "localTrusted" : "localWithFile") << c.url;
        }));
    }
}

TEST_F(SandboxAssignmentTest, ClassifyingLocalContentFreezesEnforcement) {
    ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC& gc) {
        SecurityContextTable& table = player.securityContexts();
        table.getContext(&gc, sandboxUrl("file:///a.swf"), 9, true, SecurityContextTable::kDefaultHint,
                         nullptr);
        table.localSecurity().set(false);
        EXPECT_TRUE(table.localSecurity().isEnforced());
    }));
}

TEST_F(SandboxAssignmentTest, OneLocalUrlNeverMixesFileAndNetworkSandboxes) {
    ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC& gc) {
        SecurityContextTable& table = player.securityContexts();
        const UrlResolution url = sandboxUrl("file:///data/Game.swf");
        ASSERT_NE(table.getContext(&gc, url, 9, true, SecurityContextTable::kDefaultHint, nullptr), nullptr);
        EXPECT_EQ(table.getContext(&gc, url, 9, true, SecurityContextTable::kNetworkHint, nullptr), nullptr);
        EXPECT_EQ(table.getContext(&gc, url, 9, false, SecurityContextTable::kDefaultHint, nullptr), nullptr)
            << "script-3 and older content of one URL";
    }));
}

TEST_F(SandboxAssignmentTest, ContentTakesTheHostPagesProvisionalContextOver) {
    ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC& gc) {
        SecurityContextTable& table = player.securityContexts();
        const UrlResolution url = sandboxUrl("http://www.example.com/page.swf");
        SecurityContext* host = table.getHostContext(&gc, url);
        EXPECT_TRUE(host->isProvisional());
        SecurityContext* content =
            table.getContext(&gc, url, 10, true, SecurityContextTable::kDefaultHint, nullptr);
        EXPECT_EQ(content, host);
        EXPECT_FALSE(content->isProvisional());
        EXPECT_EQ(content->swfVersion(), 10);
        EXPECT_TRUE(content->getExactSettings());
    }));
}

TEST_F(SandboxAssignmentTest, OldContentSharesSuperDomainsAndNewerContentDoesNot) {
    ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC& gc) {
        SecurityContextTable& table = player.securityContexts();
        auto contextOf = [&](const char* text, int32_t version) {
            return table.getContext(&gc, sandboxUrl(text), version, false, SecurityContextTable::kDefaultHint,
                                    nullptr);
        };
        SecurityContext* www6 = contextOf("http://www.example.com/a.swf", 6);
        SecurityContext* media6 = contextOf("http://media.example.com/b.swf", 6);
        EXPECT_EQ(www6->getSandboxDomain(1), media6->getSandboxDomain(1));
        EXPECT_TRUE(www6->canAccess(media6, 1));

        SecurityContext* www7 = contextOf("http://www.example.com/c.swf", 7);
        SecurityContext* media7 = contextOf("http://media.example.com/d.swf", 7);
        EXPECT_NE(www7->getSandboxDomain(), media7->getSandboxDomain());
        EXPECT_FALSE(www7->canAccess(media7, 1));
        media7->getSandboxDomain()->addAllowedDomain(sandboxUrl("http://www.example.com"), false);
        EXPECT_TRUE(www7->canAccess(media7, 1)) << "an allowDomain entry of SWF 7 content";
    }));
}

TEST_F(SandboxAssignmentTest, NumericHostsNeverShareASuperDomain) {
    ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC& gc) {
        SecurityContextTable& table = player.securityContexts();
        SandboxDomain* first = table.findOrCreateDomain(&gc, sandboxUrl("http://10.1.2.3/a.swf"),
                                                        SecurityContext::kRemote, false);
        SandboxDomain* second = table.findOrCreateDomain(&gc, sandboxUrl("http://11.1.2.3/a.swf"),
                                                         SecurityContext::kRemote, false);
        EXPECT_NE(first, second);
    }));
}

TEST_F(SandboxAssignmentTest, DataContextsAreMadeOnlyWhenNoneIsFound) {
    ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC& gc) {
        SecurityContextTable& table = player.securityContexts();
        const UrlResolution url = sandboxUrl("https://cdn.example.com/picture.png");
        SecurityContext* data = table.getContextForContent(&gc, url, 0);
        EXPECT_TRUE(data->isDataContext());
        EXPECT_EQ(data->swfVersion(), 5);
        EXPECT_EQ(table.getContextForContent(&gc, url, 0), data);
        EXPECT_EQ(table.getContextForUrl(&gc, sandboxUrl(table.applicationUrl())),
                  table.getApplicationContext(&gc));
    }));
}

}  // namespace
}  // namespace net_sandbox_testing

namespace net_sandbox_testing {
namespace {

using ChildContextTest = player_testing::PlayerTest;

TEST_F(ChildContextTest, BytesLoadedAtRunTimeGetNumberedChildContexts) {
    ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC& gc) {
        SecurityContextTable& table = player.securityContexts();
        SecurityContext* base = table.getContext(&gc, sandboxUrl("http://www.example.com/main.swf"), 10, true,
                                                 SecurityContextTable::kDefaultHint, nullptr);
        SecurityContext* first = table.getDynamicContext(&gc, base, false, true, nullptr);
        SecurityContext* second = table.getDynamicContext(&gc, base, true, true, nullptr);
        EXPECT_STREQ(first->getUrl(), "http://www.example.com/main.swf/[[DYNAMIC]]/1");
        EXPECT_STREQ(second->getUrl(), "http://www.example.com/main.swf/[[DYNAMIC]]/2");
        EXPECT_TRUE(second->isDataContext());
        EXPECT_STREQ(first->getTopUrl(), "http://www.example.com/main.swf");
        EXPECT_EQ(first->getSandboxDomain(), base->getSandboxDomain());
        EXPECT_TRUE(base->canAccess(first, 1));
    }));
}

TEST_F(ChildContextTest, ImportedContentGetsAPseudoUrlInsideTheBaseDomain) {
    ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC& gc) {
        SecurityContextTable& table = player.securityContexts();
        SecurityContext* base = table.getContext(&gc, sandboxUrl("http://www.example.com/main.swf"), 10, true,
                                                 SecurityContextTable::kDefaultHint, nullptr);
        const UrlResolution imported = sandboxUrl("https://cdn.example.org/lib/code.swf");
        SecurityContext* context = table.getImportContext(&gc, base, imported, false, nullptr);
        ASSERT_NE(context, nullptr);
        EXPECT_STREQ(context->getUrl(), "http://www.example.com/[[IMPORT]]/cdn.example.org/lib/code.swf");
        EXPECT_STREQ(context->getTopUrl(), "https://cdn.example.org/lib/code.swf");
        EXPECT_EQ(table.getImportContext(&gc, base, imported, false, nullptr), context) << "found again";
        EXPECT_EQ(table.getImportContext(&gc, base, sandboxUrl("code.swf"), false, nullptr), nullptr);
        EXPECT_STREQ(table.getApplicationContext(&gc)->getSandboxTypeName(), "application");
    }));
}

}  // namespace
}  // namespace net_sandbox_testing
