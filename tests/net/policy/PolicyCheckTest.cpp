// Checks of cross-domain requests decided by policy files that a loopback
// server publishes: 127.0.0.1 and localhost are two hosts.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>

#include "net/PolicyFileManager.h"
#include "net/SecurityContext.h"
#include "net/SecurityContextTable.h"
#include "net/UrlAccessCheck.h"
#include "net/url/provider/CocoaURLStreamProvider.h"
#include "net/url/UrlResolution.h"
#include "net/url/UrlStreamSecurity.h"
#include "player/CorePlayer.h"
#include "tests/net/LoopbackHttpServer.h"
#include "tests/net/url/provider/ProviderTestSupport.h"
#include "tests/player/PlayerTestSupport.h"

namespace net_policy_testing {
namespace {

using PolicyCheckTest = player_testing::PlayerTest;
using net_testing::LoopbackHttpServer;

constexpr const char* kGrantingPolicy =
    "<?xml version=\"1.0\"?><cross-domain-policy><allow-access-from "
    "domain=\"127.0.0.1\"/></cross-domain-policy>";
constexpr const char* kPolicyType = "text/x-cross-domain-policy";

void recordVerdict(UrlAccessCheck& check, int32_t verdict) {
    *static_cast<int32_t*>(check.owner()) = verdict;
}

SecurityContext* remoteRequester(CTPlayer& player, TXgc::GC& gc, const std::string& url) {
    UrlResolution record;
    EXPECT_TRUE(record.set(url.c_str()));
    return player.securityContexts().getContext(&gc, record, 10, true, SecurityContextTable::kDefaultHint,
                                                nullptr);
}

// Starts the check of `target` for `requester`; answers the verdict, -1
// while it waits, after at most `rounds` frame steps of policy work.
int32_t decide(CTPlayer& player, SecurityContext* requester, const std::string& target, int rounds = 200000) {
    int32_t verdict = -1;
    player.checkUrlStreamSecurity(
        new UrlAccessCheck(&player, requester, target.c_str(), recordVerdict, &verdict));
    for (int round = 0; verdict == -1 && round < rounds; round++) {
        player.policyFiles().poll();
        player.messageQueue().processASyncMessages(100);
        if (verdict == -1)
            std::this_thread::yield();
    }
    return verdict;
}

bool logHas(CTPlayer& player, const char* identifier) {
    const auto& lines = player.policyFiles().logLines();
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& line) { return line.find(identifier) != std::string::npos; });
}

size_t requestsOf(LoopbackHttpServer& server, const char* path) {
    const std::string line = std::string("GET ") + path + " HTTP/1.1";
    const auto lines = server.requestLines();
    return size_t(std::count(lines.begin(), lines.end(), line));
}

TEST_F(PolicyCheckTest, AGrantingRootPolicyAllowsTheRequestAndIsKeptForTheNext) {
    LoopbackHttpServer server;
    server.serve("/crossdomain.xml", kPolicyType, kGrantingPolicy);
    ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC& gc) {
        SecurityContext* requester = remoteRequester(player, gc, server.url("127.0.0.1", "/movie.swf"));
        EXPECT_EQ(decide(player, requester, server.url("localhost", "/data.txt")), 1);
        EXPECT_EQ(requestsOf(server, "/crossdomain.xml"), 1u);
        EXPECT_TRUE(logHas(player, "IDS_CONSOLE_REQUEST_ALLOWED_BY_POLICY"));
        EXPECT_EQ(decide(player, requester, server.url("localhost", "/other/data.txt"), 0), 1)
            << "decided at once from the loaded file";
        EXPECT_EQ(requestsOf(server, "/crossdomain.xml"), 1u);
        EXPECT_EQ(decide(player, requester, server.url("127.0.0.1", "/own.txt"), 0), 1) << "its own host";
    }));
}

TEST_F(PolicyCheckTest, RequestsThatNoPolicyGrantsAreRefused) {
    struct Case {
        const char* name;
        const char* response;  // of /crossdomain.xml on localhost; null: 404
        const char* logged;
    };
    const std::string refusing =
        "<cross-domain-policy><allow-access-from domain=\"www.example.com\"/></cross-domain-policy>";
    const std::string body =
        "HTTP/1.1 200 OK\r\nContent-Type: text/x-cross-domain-policy\r\nContent-Length: " +
        std::to_string(refusing.size()) + "\r\n\r\n" + refusing;
    const std::string noneHeader =
        "HTTP/1.1 200 OK\r\nContent-Type: text/x-cross-domain-policy\r\nX-Permitted-Cross-Domain-Policies: "
        "none-this-response\r\nContent-Length: " +
        std::to_string(std::string(kGrantingPolicy).size()) + "\r\n\r\n" + kGrantingPolicy;
    const std::string wrongType = "HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nContent-Length: " +
                                  std::to_string(std::string(kGrantingPolicy).size()) + "\r\n\r\n" +
                                  kGrantingPolicy;
    const Case cases[] = {
        {"another domain only", body.c_str(), "IDS_CONSOLE_REQUEST_DENIED_NO_POLICY"},
        {"no policy file", nullptr, "IDS_CONSOLE_NO_POLICY_FILE"},
        {"none-this-response", noneHeader.c_str(), "IDS_CONSOLE_POLICY_FILE_NONE_THIS_RSP"},
        {"not a text type", wrongType.c_str(), "IDS_CONSOLE_BAD_POLICY_FILE_TYPE"},
    };
    for (const Case& c : cases) {
        LoopbackHttpServer server;
        if (c.response != nullptr)
            server.respond("/crossdomain.xml", c.response);
        ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC& gc) {
            SecurityContext* requester = remoteRequester(player, gc, server.url("127.0.0.1", "/movie.swf"));
            EXPECT_EQ(decide(player, requester, server.url("localhost", "/data.txt")), 0) << c.name;
            EXPECT_TRUE(logHas(player, c.logged)) << c.name;
            EXPECT_EQ(decide(player, requester, server.url("localhost", "/data.txt"), 0), 0)
                << c.name << ": decided at once";
            EXPECT_EQ(requestsOf(server, "/crossdomain.xml"), 1u) << c.name;
        }));
    }
}

TEST_F(PolicyCheckTest, APolicyRedirectedToAnotherDomainIsRefusedAndWithinItAccepted) {
    LoopbackHttpServer server;
    server.redirect("/crossdomain.xml", server.url("127.0.0.1", "/policy.xml"));
    server.serve("/policy.xml", kPolicyType, kGrantingPolicy);
    ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC& gc) {
        SecurityContext* requester = remoteRequester(player, gc, server.url("127.0.0.1", "/movie.swf"));
        EXPECT_EQ(decide(player, requester, server.url("localhost", "/data.txt")), 0);
        EXPECT_TRUE(logHas(player, "IDS_CONSOLE_POLICY_FILE_CROSS_DOMAIN"));
    }));

    LoopbackHttpServer within;
    within.redirect("/crossdomain.xml", "/policies/crossdomain.xml");
    within.serve("/policies/crossdomain.xml", kPolicyType, kGrantingPolicy);
    ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC& gc) {
        SecurityContext* requester = remoteRequester(player, gc, within.url("127.0.0.1", "/movie.swf"));
        EXPECT_EQ(decide(player, requester, within.url("localhost", "/policies/data.txt")), 1);
        EXPECT_TRUE(logHas(player, "IDS_CONSOLE_POLICY_FILE_REDIRECT"));
    }));
}

TEST_F(PolicyCheckTest, ANonMasterFileNeedsTheMetaPolicyOfItsMaster) {
    struct Case {
        const char* type;
        int32_t verdict;
    };
    for (const Case& c : {Case{"text/plain", 0}, Case{kPolicyType, 1}}) {
        LoopbackHttpServer server;
        server.serve("/sub/crossdomain.xml", c.type, kGrantingPolicy);
        ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC& gc) {
            SecurityContext* requester = remoteRequester(player, gc, server.url("127.0.0.1", "/movie.swf"));
            const std::string policy = server.url("localhost", "/sub/crossdomain.xml");
            player.policyFiles().loadPolicyFile(policy.c_str(), requester);
            EXPECT_EQ(decide(player, requester, server.url("localhost", "/sub/data.txt")), c.verdict)
                << c.type;
            EXPECT_EQ(requestsOf(server, "/crossdomain.xml"), 1u) << c.type << ": the master was asked";
        }));
    }
}

TEST_F(PolicyCheckTest, AMasterThatForbidsPoliciesButListsRulesGrantsNothing) {
    LoopbackHttpServer server;
    server.serve("/crossdomain.xml", "text/xml",
                 "<cross-domain-policy><site-control permitted-cross-domain-policies=\"none\"/>"
                 "<allow-access-from domain=\"*\"/></cross-domain-policy>");
    ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC& gc) {
        SecurityContext* requester = remoteRequester(player, gc, server.url("127.0.0.1", "/movie.swf"));
        EXPECT_EQ(decide(player, requester, server.url("localhost", "/data.txt")), 0);
        EXPECT_TRUE(logHas(player, "IDS_CONSOLE_MASTER_SELF_INVALIDATED"));
    }));
}

TEST_F(PolicyCheckTest, ReadingAnotherHostsDataWaitsForItsPolicyFileWithoutFetchingIt) {
    struct Case {
        const char* policy;
        int32_t level;
    };
    const std::string refusing =
        "<cross-domain-policy><allow-access-from domain=\"www.example.com\"/></cross-domain-policy>";
    for (const Case& c : {Case{kGrantingPolicy, 1}, Case{refusing.c_str(), 4}}) {
        LoopbackHttpServer server;
        server.serve("/crossdomain.xml", kPolicyType, c.policy);
        ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC& gc) {
            SecurityContext* requester = remoteRequester(player, gc, server.url("127.0.0.1", "/movie.swf"));
            UrlResolution dataUrl;
            ASSERT_TRUE(dataUrl.set(server.url("localhost", "/image.png").c_str()));
            SecurityContext* data = player.securityContexts().getContextForContent(&gc, dataUrl, 0);
            ASSERT_TRUE(data->isDataContext());
            EXPECT_EQ(requester->getAccessLevel(data, &player), 3);
            EXPECT_EQ(player.policyFiles().firstFile(), nullptr) << "a synchronous check fetches nothing";
            EXPECT_EQ(decide(player, requester, server.url("localhost", "/other.txt")), c.level == 1 ? 1 : 0);
            EXPECT_EQ(requester->getAccessLevel(data, &player), c.level);
            data->setAccessOverride(2);
            EXPECT_EQ(requester->getAccessLevel(data, &player), 2) << "an override passes through";
        }));
    }
}

TEST_F(PolicyCheckTest, ScriptHeadersFollowARedirectToAnotherDomainOnlyWhereItsPolicyAcceptsThem) {
    struct Case {
        const char* headerRule;  // null: no header rule
        const char* events;
    };
    const Case cases[] = {
        {"<allow-http-request-headers-from domain=\"127.0.0.1\" headers=\"X-Game\"/>", "complete"},
        {"<allow-http-request-headers-from domain=\"127.0.0.1\" headers=\"X-Other\"/>", "refused,error"},
        {nullptr, "refused,error"},
    };
    struct RefusalCallback : net_provider_testing::RecordingCallback {
        void onSecurityFailure() override { events.push_back("refused"); }
    };
    for (const Case& c : cases) {
        LoopbackHttpServer server;
        server.redirect("/moved", server.url("localhost", "/data.txt"));
        server.serve("/data.txt", "text/plain", "data");
        server.serve("/crossdomain.xml", kPolicyType,
                     std::string("<cross-domain-policy>") + (c.headerRule != nullptr ? c.headerRule : "") +
                         "</cross-domain-policy>");
        ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC& gc) {
            SecurityContext* requester = remoteRequester(player, gc, server.url("127.0.0.1", "/movie.swf"));
            RefusalCallback callback;
            CocoaURLStreamProvider* provider = CocoaURLStreamProvider::create(&player, &callback);
            URLStreamProvider::Request request;
            ASSERT_TRUE(request.url.set(server.url("127.0.0.1", "/moved").c_str()));
            request.headerText = "text/plain\r\nX-Game: 1\r\n";
            provider->setRequest(request, std::make_unique<UrlStreamSecurity>(
                                              &gc, requester, UrlStreamSecurity::kCheckedLoad));
            ASSERT_TRUE(provider->start());
            for (int round = 0; !callback.ended && round < 200000; round++) {
                player.policyFiles().poll();
                player.messageQueue().processASyncMessages(100);
                std::this_thread::yield();
            }
            std::string events;
            for (const std::string& event : callback.events) {
                if (event == "complete" || event == "error" || event == "refused")
                    events += (events.empty() ? "" : ",") + event;
            }
            EXPECT_EQ(events, c.events) << (c.headerRule != nullptr ? c.headerRule : "no header rule");
            net_provider_testing::closeAndReap(provider, player.messageQueue(), callback);
        }));
    }
}

}  // namespace
}  // namespace net_policy_testing
